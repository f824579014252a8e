#include "server/store/Database.h"

namespace server {

Transaction::Transaction(Database& db, bool read_only) : db_(db) {
    db_.begin(read_only);
}

Transaction::~Transaction() {
    if (!done_) {
        try {
            db_.rollback();
        } catch (const StorageError&) {
            // Nothing more can be done; the database rolls back on its own when the
            // connection closes.
        }
    }
}

void Transaction::commit() {
    db_.commit();
    done_ = true;
}

} // namespace server
