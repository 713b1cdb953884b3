// libpq, loaded when a PostgreSQL ledger is first named (the other verbs and the window never
// map it): the one list of the functions the ledger calls, and the loader.
#pragma once

#include <libpq-fe.h>

#include "link/codec/result.h"

namespace orvanta::ledger {

// Every libpq function the ledger uses. One found missing makes the library unusable.
#define ORVANTA_LIBPQ_FUNCTIONS(X) \
    X(PQclear)                     \
    X(PQconninfoFree)              \
    X(PQconninfoParse)             \
    X(PQconnectPoll)               \
    X(PQconnectStart)              \
    X(PQconsumeInput)              \
    X(PQenterPipelineMode)         \
    X(PQerrorMessage)              \
    X(PQexitPipelineMode)          \
    X(PQfinish)                    \
    X(PQflush)                     \
    X(PQfreemem)                   \
    X(PQgetisnull)                 \
    X(PQgetResult)                 \
    X(PQgetvalue)                  \
    X(PQisBusy)                    \
    X(PQnfields)                   \
    X(PQntuples)                   \
    X(PQpipelineSync)              \
    X(PQresultErrorMessage)        \
    X(PQresultStatus)              \
    X(PQsendQueryParams)           \
    X(PQsetnonblocking)            \
    X(PQsetNoticeProcessor)        \
    X(PQsocket)                    \
    X(PQstatus)

struct Libpq {
#define ORVANTA_LIBPQ_MEMBER(name) decltype(&::name) name = nullptr;
    ORVANTA_LIBPQ_FUNCTIONS(ORVANTA_LIBPQ_MEMBER)
#undef ORVANTA_LIBPQ_MEMBER
};

// The library's file name, as the dynamic loader looks it up.
inline constexpr const char* kLibpqName = "libpq.so.5";

// libpq, loaded at the first call and kept for the process. The error says why it cannot be
// loaded and which package brings it; the next call tries again.
link::Result<const Libpq*> libpq();

}  // namespace orvanta::ledger
