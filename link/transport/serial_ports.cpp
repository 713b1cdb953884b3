// Serial ports from /dev and sysfs: device nodes in order, the USB device behind each, and a
// probe that opens without side effects to tell free, busy and forbidden apart.
#include "link/transport/serial_ports.h"

#include <fcntl.h>
#include <linux/serial.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <regex>

namespace orvanta::link {

namespace fs = std::filesystem;

namespace {

// Where uucp-style lock files ("LCK..ttyUSB0") are kept, Qt's serial port among their writers.
constexpr std::array<const char*, 8> kLockDirectories{
    "/var/lock",       "/run/lock", "/etc/locks", "/var/spool/locks",
    "/var/spool/uucp", "/tmp",      "/var/tmp",   "/var/lock/lockdev"};

bool lockedByLiveProcess(const std::string& path) {
    std::string name = path.rfind("/dev/", 0) == 0 ? path.substr(5) : path;
    std::replace(name.begin(), name.end(), '/', '_');
    for (const char* dir : kLockDirectories) {
        std::ifstream lock(std::string(dir) + "/LCK.." + name);
        long pid = 0;
        // The first line holds the owner's process id (as text; old binary lock files are rare).
        if (lock && lock >> pid && pid > 0 &&
            (::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM))
            return true;
    }
    return false;
}

std::string readLine(const fs::path& file) {
    std::ifstream in(file);
    std::string line;
    std::getline(in, line);
    return line;
}

// A /dev/ttyS* node exists for every possible UART; only those with hardware behind them count.
// sysfs tells without opening (which a user outside the dialout group cannot); else the driver.
bool isRealUart(const std::string& path, int fd) {
    const std::string type =
        readLine("/sys/class/tty/" + fs::path(path).filename().string() + "/type");
    if (!type.empty())
        return type != "0";  // PORT_UNKNOWN
    serial_struct info{};
    return fd >= 0 && ::ioctl(fd, TIOCGSERIAL, &info) == 0 && info.type != PORT_UNKNOWN;
}

// The USB device a tty hangs off: the nearest folder above its sysfs device with idVendor.
void describeUsb(SerialPortInfo& port) {
    const std::string node = fs::path(port.path).filename().string();
    std::error_code ec;
    fs::path dir = fs::canonical("/sys/class/tty/" + node + "/device", ec);
    for (int up = 0; !ec && up < 6 && dir.has_parent_path(); ++up, dir = dir.parent_path()) {
        if (!fs::exists(dir / "idVendor", ec))
            continue;
        port.vendorId =
            static_cast<std::uint16_t>(std::stoul(readLine(dir / "idVendor"), nullptr, 16));
        port.productId =
            static_cast<std::uint16_t>(std::stoul(readLine(dir / "idProduct"), nullptr, 16));
        port.product = readLine(dir / "product");
        return;
    }
}

}  // namespace

Access serialAccess(const std::string& path, bool uart) {
    // No controlling terminal, no waiting for carrier: opening changes nothing on the line.
    const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        const int error = errno;
        return uart && !isRealUart(path, -1) ? Access::NotAPort : accessOfErrno(error);
    }
    int exclusive = 0;
    Access access = Access::Free;
    if (::isatty(fd) != 1 || (uart && !isRealUart(path, fd)))
        access = Access::NotAPort;
    else if (::ioctl(fd, TIOCGEXCL, &exclusive) == 0 && exclusive != 0)
        access = Access::Busy;
    ::close(fd);
    if (access == Access::Free && lockedByLiveProcess(path))
        access = Access::Busy;
    return access;
}

std::vector<SerialPortInfo> listSerialPorts(const std::vector<std::string>& extra) {
    static const std::regex pattern("tty(S|USB|ACM)([0-9]+)");
    struct Node {
        int family;
        int number;
        std::string path;
    };
    std::vector<Node> nodes;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator("/dev", ec)) {
        const std::string name = entry.path().filename().string();
        std::smatch m;
        if (std::regex_match(name, m, pattern)) {
            const int family = m[1] == "S" ? 0 : m[1] == "USB" ? 1 : 2;
            nodes.push_back({family, std::stoi(m[2]), "/dev/" + name});
        }
    }
    std::sort(nodes.begin(), nodes.end(), [](const Node& a, const Node& b) {
        return a.family != b.family ? a.family < b.family : a.number < b.number;
    });
    std::vector<SerialPortInfo> ports;
    for (const Node& n : nodes) {
        SerialPortInfo port;
        port.path = n.path;
        port.access = serialAccess(n.path, n.family == 0);
        if (n.family == 0 && port.access == Access::NotAPort)
            continue;  // a UART slot with nothing behind it
        describeUsb(port);
        ports.push_back(std::move(port));
    }
    for (const std::string& path : extra) {
        if (std::none_of(ports.begin(), ports.end(),
                         [&](const SerialPortInfo& p) { return p.path == path; }))
            ports.push_back({path, 0, 0, {}, serialAccess(path)});
    }
    return ports;
}

}  // namespace orvanta::link
