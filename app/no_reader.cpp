// The stand-in reader that notes a command turned to it while none was chosen.
#include "app/no_reader.h"

#include <typeinfo>

#include "link/transport/open_reader.h"
#include "texts/texts.h"

namespace orvanta::app {
namespace {

class Refusing : public link::Reader {
public:
    link::Transfer exchange(const link::Bytes&, std::chrono::milliseconds) override {
        asked = true;
        link::Transfer t;
        t.status = link::Transfer::Status::WriteFailed;
        t.detail = noReaderText();
        return t;
    }
    std::string describe() const override { return link::NoReader().describe(); }

    bool asked = false;
};

}  // namespace

std::string noReaderText() {
    return text::say("window.no-reader");
}

link::Outcome runUnlessNoReader(const PageJob& job, link::Reader& reader,
                                link::SerialChannel* serial, const std::string& address, bool echo,
                                link::Clock clock) {
    // Asked before every pass of a continuous read: the type's identity (the class is final) is
    // cheaper than a cast.
    if (typeid(reader) != typeid(link::NoReader)) {
        pages::Context context{reader, serial, address, echo, clock};
        return job(context);
    }
    Refusing none;
    pages::Context context{none, serial, address, echo, clock};
    link::Outcome outcome = job(context);
    if (!none.asked)
        return outcome;
    link::Outcome refused;
    refused.verdict = link::Verdict::NoAnswer;
    refused.log = {text::say("window.not-sent") + noReaderText() + "   " +
                   link::formatTime(clock())};
    return refused;
}

}  // namespace orvanta::app
