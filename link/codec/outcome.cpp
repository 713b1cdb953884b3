// Exit statuses of the command-line tool by verdict.
#include "link/codec/outcome.h"

namespace orvanta::link {

int exitStatus(Verdict verdict) {
    switch (verdict) {
        case Verdict::Success:
            return 0;
        case Verdict::Failure:
            return 1;
        case Verdict::BadInput:
            return 2;
        case Verdict::NoAnswer:
            return 3;
    }
    return 1;
}

}  // namespace orvanta::link
