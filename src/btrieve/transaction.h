// The process's transaction. Btrieve transactions belong to the client, not to a file: after begin, every
// write to any file is part of it, and end must make all of them durable together or none of them.
//
// SQLite commits several databases atomically (through a super-journal) only when they are attached to one
// connection in a rollback-journal mode. So the transaction has a connection of its own; a file joins the
// transaction at its first write, by being attached there, and from then on until end or abort every call on
// that file goes through this connection. Files the transaction only reads keep using their own
// connections, so they hold no locks.
//
// The connection's main database is an empty anchor file in the per-user state folder (or a folder chosen
// before the first transaction, as tests do): SQLite needs a main
// database that is a real file, and writes the super-journal beside it. It must survive a restart (a
// super-journal that disappears after a crash would make a half-written file look committed), which is
// why it is not in the temporary folder. Attached files stay attached after the transaction ends, so the
// next transaction on them starts at once; the engine detaches them when they leave its cache.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "btrieve/data_file.h"
#include "btrieve/sqlite_handle.h"

namespace tallyx::btrieve {

class Transaction {
 public:
  Transaction() = default;
  ~Transaction();
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;

  bool active() const { return active_; }

  // The folder of the anchor file instead of the state folder; only before the first Begin (false, and
  // nothing changes, once the anchor is open).
  bool SetAnchorFolder(std::string folder);

  // 0, or 37 when one is active already.
  int16_t Begin();
  // Commit and rollback: 0, or 39 when none is active. A commit that fails is rolled back and reports why.
  int16_t End();
  int16_t Abort();

  // Makes `file` part of the active transaction (state kJoined, see data_file.h); its statements() are then
  // the transaction's.
  int16_t Join(const std::shared_ptr<DataFile>& file);

  // Takes an attached `file` off the transaction connection (kAttached -> kOwn); other states are left.
  void Detach(DataFile& file);

 private:
  int16_t OpenConnection();
  int16_t Finish(bool commit);

  std::string anchor_folder_;
  Connection db_;
  bool active_ = false;
  std::vector<std::shared_ptr<DataFile>> joined_;
  std::vector<DataFile*> attached_;
  uint64_t next_schema_ = 0;
};

}  // namespace tallyx::btrieve
