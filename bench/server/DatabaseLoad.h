#pragma once

#include "bench/server/LoadFigures.h"

#include <string>
#include <vector>

namespace server_bench {

struct ReadsWrites {
    Figures reads, writes;
};

// Each client alternating a write and a read of its own record, then the same clients only
// reading it: with a write in every other request, the writers (SQLite's one at a time) pace
// the reads too; reads alone show what more nodes can serve.
struct DatabaseFigures {
    ReadsWrites mixed;
    Figures reads_alone;
};

// `clients` HTTP clients, each on its own keep-alive connection and its own loopback address
// (127.0.1.1, 127.0.1.2, ...: the server limits the accounts one address may make), signed in
// anonymously, alternately write and read their own record for `seconds`, then only read it
// for as long. Client i talks to ports[i % ports.size()], so the clients are split evenly over
// the nodes.
DatabaseFigures database_over_http(const std::vector<unsigned short>& ports, int clients,
                                   double seconds);

// The floor of the figures over HTTP: the same writes and reads done the best plain way, in
// this process with one thread and one connection a client (WAL, statements prepared once,
// each write an upsert in its own short transaction, each read by its key). `database` is a
// SQLite file or a PostgreSQL URL (plain libpq).
DatabaseFigures database_floor(const std::string& database, int clients, double seconds);

} // namespace server_bench
