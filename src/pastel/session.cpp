// The session's slots; see session.h.
#include "pastel/session.h"

namespace tallyx::pastel {

Session::~Session() {
  // Files are closed by whoever opened them; a slot still holding an open file here means an operation ended
  // without its guard, so close it rather than leave the record manager with a dangling position block.
  for (auto& slot : slots_) {
    if (slot && slot->IsOpen) slot->Close();
  }
  if (batch && batch->IsOpen) batch->Close();
}

std::unique_ptr<PastelFile> Session::NewFile(FileId id) {
  auto& spare = spares_[static_cast<size_t>(id)];
  if (spare) return std::move(spare);
  return std::make_unique<PastelFile>(LayoutOf(id), btrcall_);
}

void Session::Recycle(FileId id, std::unique_ptr<PastelFile> file) {
  if (file && !file->IsOpen && &file->layout() == &LayoutOf(id)) spares_[static_cast<size_t>(id)] = std::move(file);
}

const PastelFile& Session::File(FileId id) const {
  const auto& slot = slots_[static_cast<size_t>(id)];
  return slot ? *slot : PastelFile::Absent(id);
}

}  // namespace tallyx::pastel
