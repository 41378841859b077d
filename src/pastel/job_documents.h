// The walks of the job-cost and unposted-document functions: a job's ledger transactions (acctrn.dat by
// its cost-code key), the document headers of one type (accHisth.dat), the lines of one document and the
// lines of one item (accHistl.dat). Each calls `visit` with the file positioned on each record and returns
// how many records it visited; a file that is not open visits nothing.
#pragma once

#include <string_view>

#include "pastel/gl.h"
#include "pastel/pastel_file.h"

namespace tallyx::pastel {

// Key 4 from the job code padded to 5, while the transaction's job code (trimmed) equals `job` (trimmed).
int WalkJobTransactions(PastelFile* acctrn, std::string_view job, const RecordVisitor& visit);

// Key 5 from `type`, while the header's document type equals it.
int WalkDocumentsOfType(PastelFile* accHisth, int type, const RecordVisitor& visit);

// Key 9 from (type, number right-aligned to 8), while the line's type equals `type` and its document
// number (trimmed) equals `number` (trimmed).
int WalkDocumentLines(PastelFile* accHistl, int type, std::string_view number, const RecordVisitor& visit);

// Every line of document type `type`: key 9 from (type, blanks), while the line's type equals it.
int WalkLinesOfType(PastelFile* accHistl, int type, const RecordVisitor& visit);

// Key 0 from the item code padded to 15, while the line's item code (trimmed) equals `item` (trimmed):
// lines of every document type.
int WalkItemLines(PastelFile* accHistl, std::string_view item, const RecordVisitor& visit);

}  // namespace tallyx::pastel
