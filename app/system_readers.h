// The readers of this machine: hidapi's devices, the virtual reader with its module's
// pseudo-terminal, TCP readers.
#pragma once

#include <QString>

#include <memory>
#include <string>

#include "app/reader_source.h"

namespace orvanta::sim {
class ModulePty;
}

namespace orvanta::link {
struct ServedReader;
}

namespace orvanta::app {

// How the reader menu names a running orvanta-sim: its kind, family and tags, then where it
// serves ("虚拟标签场，UHF，40 个标签 — 127.0.0.1:40123").
QString servedReaderLabel(const link::ServedReader& served);

class SystemReaders : public ReaderSource {
public:
    SystemReaders();
    ~SystemReaders() override;

    // Each with its ids, product, path, and "（无权打开）" when this user may not open it.
    std::vector<ReaderChoice> hidDevices() override;
    std::vector<ReaderChoice> servedReaders() override;
    std::vector<std::string> serialPortLines() override;
    // "sim" (or "sim:uhf") the 915 MHz virtual reader, "sim:hf" the 13.56 MHz one. The UHF
    // module of a virtual reader also answers on a pseudo-terminal, which every serial port scan
    // lists from then on.
    link::Result<std::unique_ptr<link::Reader>> open(const std::string& address) override;

    // The path of the virtual reader's pseudo-terminal; empty while there is none.
    std::string modulePtyPath() const;

private:
    std::unique_ptr<sim::ModulePty> pty_;
};

}  // namespace orvanta::app
