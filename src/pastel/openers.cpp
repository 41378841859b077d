/*
 * Opens and closes the Pastel files held in a Session's per-file slots. OpenFile decides, by file
 * and version, whether to open a file, leave the slot empty or unopened, or go through OpenInSlot.
 * OpenInSlot makes a fresh object, tries the table's spelling of the name and falls back to a
 * directory search only on not-found, and keeps each status in last_open_status. CloseFile hands
 * closed objects back through Recycle. FileGuard records each id it opens and closes them all when
 * it is destroyed.
 */
#include "pastel/openers.h"

#include "platform/path.h"

namespace tallyx::pastel {
namespace {

std::string FilePath(Session& s, std::string_view company, std::string_view file_name) {
  return platform::FindFileInDirectory(platform::NormaliseCompanyPath(company), file_name, &s.directories);
}

// Open steps shared by every opener: Init, name, layout of the version, normal open mode, open.
int16_t OpenObject(PastelFile& file, const std::string& path, int16_t version) {
  file.Init();
  file.SetFileName(path);
  file.SelectLayout(version);
  file.SetKeyNumber(0);
  return file.Open();
}

bool OpenInSlot(Session& s, std::unique_ptr<PastelFile>& slot, FileId id, std::string_view company, int16_t version) {
  const FileLayout& layout = LayoutOf(id);
  CloseFileIn(slot);  // an object still in the slot is closed, never dropped open
  slot = s.NewFile(id);
  // The file as the table spells it; another spelling of its name only when that one is not there, so that
  // the usual open costs the record manager's look at the file and nothing more.
  const std::string dir = platform::NormaliseCompanyPath(company);
  const std::string exact = dir + layout.file_name;
  s.last_open_status = OpenObject(*slot, exact, version);
  // The search runs only after a not-found status, and a second open is tried only when the search
  // finds another spelling; otherwise the first status stands.
  if (s.last_open_status == btrieve::status::kFileNotFound) {
    const std::string other = FilePath(s, company, layout.file_name);
    if (other != exact) s.last_open_status = OpenObject(*slot, other, version);
  }
  return s.last_open_status == 0;
}

}  // namespace

bool OpenFile(Session& s, FileId id, std::string_view company, int16_t version) {
  auto& slot = s.Slot(id);
  if (!IsLayoutVersion(version)) return OpenInSlot(s, slot, id, company, version);  // fails locally
  // In these versions the file is not opened; the slot is emptied and the call still reports
  // success.
  if ((id == FileId::kAccmasb && version <= 5) || (id == FileId::kAccstkps && version <= 2)) {
    CloseFile(s, id);
    return true;
  }
  if (id == FileId::kAccicat) {
    if (s.version == 1) return true;
    const std::string path = FilePath(s, company, LayoutOf(id).file_name);
    // A missing category file is not an error. The slot gets a named, unopened object whose reads
    // report status 3.
    if (!platform::FileExists(platform::NativePath(path))) {
      CloseFileIn(slot);
      slot = std::make_unique<PastelFile>(LayoutOf(id), s.btrcall());
      slot->Init();
      slot->SetFileName(path);
      slot->SelectLayout(version);
      slot->Status = 3;  // named, never opened: reads report "file not open"
      return true;
    }
  }
  return OpenInSlot(s, slot, id, company, version);
}

// Unlike CloseFileIn, which destroys the object, this hands it back to the session through
// Recycle.
void CloseFile(Session& s, FileId id) {
  auto& slot = s.Slot(id);
  if (!slot) return;
  if (slot->IsOpen) slot->Close();
  s.Recycle(id, std::move(slot));
}

void CloseFileIn(std::unique_ptr<PastelFile>& slot) {
  if (!slot) return;
  if (slot->IsOpen) slot->Close();
  slot.reset();
}

bool OpenInventoryGroup(Session& s, std::string_view company, int16_t version) {
  if (!OpenInSlot(s, s.Slot(FileId::kAccprd), FileId::kAccprd, company, version)) return false;
  // Version 1 gets unopened objects for the store and link files, since that version keeps store
  // figures in the item record, and the call still succeeds.
  if (version == 1) {
    for (FileId id : {FileId::kAccstkst, FileId::kAccstklk}) {
      CloseFile(s, id);
      s.Slot(id) = std::make_unique<PastelFile>(LayoutOf(id), s.btrcall());
    }
    return true;
  }
  // If accstkst fails to open, accstklk is not tried.
  return OpenInSlot(s, s.Slot(FileId::kAccstkst), FileId::kAccstkst, company, version) &&
         OpenInSlot(s, s.Slot(FileId::kAccstklk), FileId::kAccstklk, company, version);
}

void CloseInventoryGroup(Session& s) {
  for (FileId id : {FileId::kAccprd, FileId::kAccstkst, FileId::kAccstklk}) CloseFile(s, id);
}

bool OpenHistoryGroup(Session& s, std::string_view company, int16_t version) {
  return OpenInSlot(s, s.Slot(FileId::kAcchisth), FileId::kAcchisth, company, version) &&
         OpenInSlot(s, s.Slot(FileId::kAcchistl), FileId::kAcchistl, company, version);
}

void CloseHistoryGroup(Session& s) {
  for (FileId id : {FileId::kAcchisth, FileId::kAcchistl}) CloseFile(s, id);
}

bool OpenFileInto(Session& s, std::unique_ptr<PastelFile>& slot, FileId id, std::string_view company, int16_t version) {
  return OpenInSlot(s, slot, id, company, version);
}

bool OpenBatch(Session& s, std::string_view company, std::string_view file_name) {
  if (!s.batch) s.batch = std::make_unique<PastelFile>(LayoutOf(FileId::kBatch), s.btrcall());
  if (s.batch->IsOpen) s.batch->Close();
  // The batch file always goes through the directory search and takes the session's version.
  s.last_open_status = OpenObject(*s.batch, FilePath(s, company, file_name), s.version);
  return s.last_open_status == 0;
}

void CloseBatch(Session& s) {
  if (s.batch && s.batch->IsOpen) s.batch->Close();
}

FileGuard::~FileGuard() {
  // Each id is recorded before its open, so the files of a failed or partial group open are closed
  // too, in reverse order of opening.
  for (auto it = files_.rbegin(); it != files_.rend(); ++it) CloseFile(session_, *it);
}

bool FileGuard::Open(FileId id) {
  files_.push_back(id);
  return OpenFile(session_, id, session_.company_path, session_.version);
}

bool FileGuard::OpenAt(FileId id, std::string_view company) {
  files_.push_back(id);
  return OpenFile(session_, id, company, session_.version);
}

bool FileGuard::OpenInventoryGroup() {
  files_.insert(files_.end(), {FileId::kAccprd, FileId::kAccstkst, FileId::kAccstklk});
  return pastel::OpenInventoryGroup(session_, session_.company_path, session_.version);
}

bool FileGuard::OpenHistoryGroup() {
  files_.insert(files_.end(), {FileId::kAcchisth, FileId::kAcchistl});
  return pastel::OpenHistoryGroup(session_, session_.company_path, session_.version);
}

}  // namespace tallyx::pastel
