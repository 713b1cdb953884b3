// orvanta-sim: the virtual reader as its own process, on a TCP port and a pseudo-terminal.
//
//   orvanta-sim [--family uhf|hf] [--tcp PORT] [--host ADDR] [--pty] [--latency MS] [--empty]
//               [--stream OPTIONS [--audit FILE]] [--field OPTIONS] [--serial-number N]
//   orvanta-sim --help | --version
//
// Prints one line per listener ("tcp 127.0.0.1:40123", "pty /dev/pts/7"), keeps them in a file
// under the runtime directory for `orvanta-cli readers`, then serves until SIGINT or SIGTERM.
// With --audit, the tag stream's audit (every tag with the EPC it carries, every write taken,
// every lock state changed and every tag killed) replaces FILE on SIGUSR1 and when the program
// stops.
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>

#include "sim/make_virtual_reader.h"
#include "sim/module_pty.h"
#include "sim/running_sims.h"
#include "sim/tcp_server.h"

namespace {

using namespace orvanta;

// Turns the command line into Options, builds one virtual reader from them and serves it over TCP,
// a pseudo-terminal or both until a stop signal arrives. The signals are blocked before the reader
// and its servers exist, so that main can collect them with sigwait at the end. The TCP callback,
// the pseudo-terminal and the audit all work on that same reader, which is set up completely
// before the first listener opens.
constexpr std::string_view kUsage =
    "usage: orvanta-sim [--family uhf|hf] [--tcp PORT] [--host ADDR] [--pty] [--latency MS]\n"
    "                   [--empty] [--stream OPTIONS [--audit FILE]] [--field OPTIONS]\n"
    "                   [--serial-number N]\n"
    "       orvanta-sim --help | --version\n"
    "  --family   reader family, uhf or hf (default uhf)\n"
    "  --tcp      serve reader frames on PORT (0: any free port; default: no TCP)\n"
    "  --host     address to listen on (default 127.0.0.1)\n"
    "  --pty      serve the UHF module on a pseudo-terminal (default: none)\n"
    "  --latency  milliseconds each exchange takes, 0 to 60000 (default 0; with --field, its\n"
    "             latency=, default 2)\n"
    "  --empty    start with no tags or cards in the field (default: the demo tag and cards)\n"
    "  --stream   lay blank tags on the field one after another; OPTIONS (or \"\" for the\n"
    "             defaults): dwell=MS,gap=MS,lost=R,late=R,fail=R,leave=R,seed=N,user=WORDS,\n"
    "             conveyor=0/1 with the rates R from 0 to 1 (lost and late answers, writes\n"
    "             failed with FF, tags leaving between select and write), each tag's user\n"
    "             memory, and conveyor=1 for a tag that moves on once a write changed its EPC;\n"
    "             defaults dwell=2000, gap=1000, rates 0, user=32, conveyor=0\n"
    "  --audit    with --stream: on SIGUSR1 and at the end, write every tag laid with the EPC\n"
    "             it carries, every write it took, every lock state changed and every tag\n"
    "             killed to FILE (default: none)\n"
    "  --field    many tags in the field at once; OPTIONS (or \"\" for the defaults):\n"
    "             tags=N,noise=DB,stay=MS,latency=MS,seed=N,user=WORDS (tags in the field,\n"
    "             default 10; noise on each reading, default 3; mean time a tag stays before\n"
    "             another takes its place, default 0: they stay; time each exchange takes,\n"
    "             default 2; user memory, default 32); moving tags, the first ones in this\n"
    "             order: slope=FROM:TO:MS (dBm, from one to the other over MS),\n"
    "             sine=DBM:SWING:MS (dBm plus SWING dB times a sine of period MS),\n"
    "             drop=EVERY:OUT (out of range for the last OUT ms of every EVERY ms); below\n"
    "             -80 dBm a tag is out of range; default: none move\n"
    "  --serial-number  the reader's serial number, 1 to 16 hexadecimal digits (default:\n"
    "             one of its own, from the process id); none: its answers carry none\n"
    "  --help     this text\n"
    "  --version  the version\n"
    "At least one of --tcp and --pty is needed. While it serves, `orvanta-cli readers` lists it.\n";

// The optional members tell an option that was not given from one given as zero: tcpPort 0 asks
// for any free port, an absent tcpPort means no TCP at all.
struct Options {
    sim::Family family = sim::Family::Uhf;
    std::optional<std::uint16_t> tcpPort;
    std::string host = "127.0.0.1";
    bool pty = false;
    std::optional<int> latencyMs;  // absent: the field's own, else none
    bool demo = true;
    std::optional<sim::StreamOptions> stream;
    // Empty means no audit is written.
    std::string audit;
    std::optional<sim::FieldOptions> field;
    // Absent: main makes a number from the process id. Present but empty: the user asked for
    // "none".
    std::optional<link::Bytes> serial;
};

// 1 to 16 hexadecimal digits as the eight serial-number bytes, zeros in front.
// "none": a reader whose answer carries no serial number, as some real readers' do.
std::optional<link::Bytes> serialNumber(std::string_view text) {
    // Tested before the digits, which would turn "none" away. The empty Bytes returned here is a
    // valid answer; nullopt is kept for text that is wrong.
    if (text == "none")
        return link::Bytes{};
    if (text.empty() || text.size() > 16 ||
        text.find_first_not_of("0123456789abcdefABCDEF") != std::string_view::npos)
        return std::nullopt;
    // Padding on the left keeps the number's value: "1A2" gets 13 zeros in front and ends as the
    // bytes 00 00 00 00 00 00 01 A2.
    const std::string digits = std::string(16 - text.size(), '0') + std::string(text);
    link::Bytes bytes;
    // Each pair holds two digits checked above, so stoi cannot throw and the result, at most 255,
    // fits a byte.
    for (std::size_t i = 0; i < 16; i += 2)
        bytes.push_back(static_cast<std::uint8_t>(std::stoi(digits.substr(i, 2), nullptr, 16)));
    return bytes;
}

// Reads plain decimal digits from 0 to max; a sign, a space or any other character gives nullopt.
// The limit of six characters keeps the value below 1000000, so the sum cannot overflow, but it
// counts leading zeros too: "0000080" is refused.
std::optional<long> number(std::string_view text, long max) {
    if (text.empty() || text.size() > 6)
        return std::nullopt;
    long value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value <= max ? std::optional<long>(value) : std::nullopt;
}

// The options, or why they are wrong.
link::Result<Options> parse(int argc, char** argv) {
    Options o;
    // Lets each branch return a message that converts to the failed Result.
    const auto wrong = [](const std::string& why) { return link::Error{why}; };
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        // An option that needs a value but stands last matches none of the branches below and
        // reaches the final else, hence "incomplete" in its message.
        const bool hasValue = i + 1 < argc;
        if (arg == "--pty") {
            o.pty = true;
        } else if (arg == "--empty") {
            o.demo = false;
        } else if (arg == "--family" && hasValue) {
            // The increment steps onto the value, so argv[i] in the message below is the text just
            // read, and the loop goes on behind it.
            const auto family = sim::familyFromName(argv[++i]);
            if (!family)
                return wrong("--family takes uhf or hf, not '" + std::string(argv[i]) + "'");
            o.family = *family;
        } else if (arg == "--tcp" && hasValue) {
            const auto port = number(argv[++i], 65535);
            if (!port)
                return wrong("--tcp takes a port from 0 to 65535, not '" + std::string(argv[i]) +
                             "'");
            o.tcpPort = static_cast<std::uint16_t>(*port);
        } else if (arg == "--stream" && hasValue) {
            auto stream = sim::parseStreamOptions(argv[++i]);
            if (!stream)
                return wrong(stream.error());
            o.stream = *stream;
            // Options apply from left to right, so this replaces a family named earlier on the
            // line.
            o.family = sim::Family::Uhf;
        } else if (arg == "--audit" && hasValue) {
            o.audit = argv[++i];
        } else if (arg == "--field" && hasValue) {
            auto field = sim::parseFieldOptions(argv[++i]);
            if (!field)
                return wrong(field.error());
            o.field = *field;
            o.family = sim::Family::Uhf;
        } else if (arg == "--serial-number" && hasValue) {
            // "none" passes the test below, because it yields a present, empty value.
            o.serial = serialNumber(argv[++i]);
            if (!o.serial)
                return wrong("--serial-number takes 1 to 16 hexadecimal digits, not '" +
                             std::string(argv[i]) + "'");
        } else if (arg == "--host" && hasValue) {
            o.host = argv[++i];
        } else if (arg == "--latency" && hasValue) {
            const auto ms = number(argv[++i], 60000);
            if (!ms)
                return wrong("--latency takes milliseconds from 0 to 60000, not '" +
                             std::string(argv[i]) + "'");
            o.latencyMs = static_cast<int>(*ms);
        } else {
            // --help and --version end here too when they are combined with other options, since
            // main accepts them only as the sole argument.
            return wrong("unknown or incomplete option " + std::string(arg));
        }
    }
    // Checks that involve several options wait until the loop is done, so the order on the command
    // line does not matter to them.
    if (!o.tcpPort && !o.pty)
        return wrong("nothing to serve on: give --tcp PORT (0: any free port), --pty, or both");
    if (!o.audit.empty() && !o.stream)
        return wrong("--audit needs --stream: the audit is the tag stream's");
    return o;
}

// Replaces `path` with the stream's audit as it stands (whole or not at all).
void writeAudit(sim::VirtualReader& reader, const std::string& path) {
    // The text is built inside the callback and returned by value, so the file work below happens
    // outside with(). Without a stream the text is empty.
    const std::string text = reader.with([](sim::ReaderState& s) {
        return s.stream ? sim::auditText(*s.stream, s.module) : std::string();
    });
    // The part file lies in the same directory as the target, so the rename stays within one file
    // system and swaps the file in a single step.
    const std::string part = path + ".part";
    {
        std::ofstream out(part, std::ios::trunc);
        out << text;
        // Flushing brings out buffered write errors as well as a failed open. On failure the
        // function returns before the rename, and the previous audit stays in place.
        if (!out.flush()) {
            std::cerr << "orvanta-sim: cannot write " << part << "\n";
            return;
        }
    }
    // The inner block has closed the stream by now, so the complete text is in the part file when
    // it takes the final name.
    std::rename(part.c_str(), path.c_str());
}

}  // namespace

int main(int argc, char** argv) {
    // Handled before parse, which knows neither option.
    if (argc == 2 && std::string_view(argv[1]) == "--version") {
        std::cout << "orvanta-sim " << ORVANTA_VERSION << "\n";
        return 0;
    }
    if (argc == 2 && (std::string_view(argv[1]) == "--help" || std::string_view(argv[1]) == "-h")) {
        std::cout << kUsage;
        return 0;
    }
    // Exit status 2 stands for a wrong command line, 1 for a listener that could not start and 0
    // for a normal stop.
    const auto options = parse(argc, argv);
    if (!options) {
        std::cerr << "orvanta-sim: " << options.error() << "\n\n" << kUsage;
        return 2;
    }
    // The servers' threads inherit this mask; the main thread alone takes the stop signals.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGUSR1);
    // This must precede the first thread. A blocked signal stays pending until sigwait takes it,
    // so a SIGTERM during start-up is still handled in the loop below; unblocked, its default
    // action would end the process without a last audit.
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    // Writing to a connection the peer has closed then fails with an error instead of ending the
    // process.
    std::signal(SIGPIPE, SIG_IGN);

    auto reader = sim::makeVirtualReader(options->family, options->demo);
    const auto fieldLatency =
        options->field ? options->field->latency : std::chrono::milliseconds(0);
    // A given --latency wins over the field's own, even when it is 0; without either, exchanges
    // take no extra time.
    reader->setLatency(options->latencyMs ? std::chrono::milliseconds(*options->latencyMs)
                                          : fieldLatency);
    // Each process a reader of its own: several started for one test are told apart by it.
    const auto pid = static_cast<std::uint32_t>(::getpid());
    // value_or also passes on the empty serial that "none" produces. Otherwise the process id
    // fills the last four bytes, high byte first: id 4660 (hex 1234) gives 00 00 12 34 behind the
    // fixed four.
    const link::Bytes serial = options->serial.value_or(
        link::Bytes{0x20, 0x26, 0x12, 0x15, static_cast<std::uint8_t>(pid >> 24),
                    static_cast<std::uint8_t>(pid >> 16), static_cast<std::uint8_t>(pid >> 8),
                    static_cast<std::uint8_t>(pid)});
    // Set before any listener opens, so the first answer a client gets already reflects it.
    reader->core().with([&serial](sim::ReaderState& s) { s.settings.serial = serial; });
    if (options->stream) {
        // Clears the tags before the stream starts, so that the stream begins with a field of its
        // own.
        reader->core().clearTags();
        reader->startTagStream(*options->stream);
    }
    if (options->field)
        reader->startTagField(*options->field);

    // Declared after reader and therefore destroyed before it, which matters because the server's
    // callback holds a plain pointer to the reader.
    std::unique_ptr<sim::TcpServer> tcp;
    if (options->tcpPort) {
        auto started = sim::TcpServer::start(
            [r = reader.get()](const link::Bytes& frame) { return r->respond(frame); },
            options->host, *options->tcpPort);
        if (!started) {
            std::cerr << "orvanta-sim: " << started.error() << "\n";
            return 1;
        }
        tcp = std::move(*started);
        // endl flushes, so a program reading this output through a pipe gets the endpoint at once;
        // with --tcp 0 it learns the port this way.
        std::cout << "tcp " << tcp->endpoint() << std::endl;
    }
    std::unique_ptr<sim::ModulePty> pty;
    if (options->pty) {
        auto opened = sim::ModulePty::open(reader->shared());
        if (!opened) {
            // Returning here also destroys a TCP server started above, even though its line has
            // been printed.
            std::cerr << "orvanta-sim: " << opened.error() << "\n";
            return 1;
        }
        pty = std::move(*opened);
        std::cout << "pty " << pty->path() << std::endl;
    }

    // Found by `orvanta-cli readers` while it serves; a listing is a convenience, so a runtime
    // folder that cannot be written only costs that.
    sim::RunningSim listing{static_cast<long>(::getpid()),
                            std::string(sim::familyName(options->family)),
                            tcp ? tcp->endpoint() : std::string(),
                            pty ? pty->path() : std::string(),
                            options->field    ? "field"
                            : options->stream ? "stream"
                                              : "reader",
                            options->field ? options->field->tags : -1};
    // The count stays -1 for a stream and for the HF family. A plain UHF reader gets the number of
    // tags present at this moment; the listing is written once, so later changes do not show in
    // it.
    if (!options->field && !options->stream && options->family == sim::Family::Uhf)
        listing.tags = reader->core().with(
            [](sim::ReaderState& s) { return static_cast<int>(s.module.tagIds().size()); });
    auto listed = sim::RunningSimFile::write(listing);
    if (!listed)
        std::cerr << "orvanta-sim: not listed for orvanta-cli readers: " << listed.error() << "\n";

    // SIGUSR1 writes the audit and waits again. SIGINT and SIGTERM write it a last time, while the
    // servers still run, and then leave main, which destroys the listeners first and the reader
    // after them.
    for (int signal = 0;;) {
        sigwait(&stopSignals, &signal);
        if (!options->audit.empty())
            writeAudit(reader->core(), options->audit);
        if (signal != SIGUSR1)
            return 0;
    }
}
