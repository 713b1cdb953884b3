// The link's error messages in the window's language: patterns with their Chinese texts (the
// messages themselves are English).
#include "app/error_text.h"

#include <QRegularExpression>

#include "texts/texts.h"

namespace orvanta::app {

namespace {

// One row of either table below. In kMessages `english` is a regular expression, so literal
// brackets, question marks and dollar signs need escaping; in kReasons it is compared as plain
// text and must not be escaped.
struct Pattern {
    const char* english;  // a whole message; its groups are carried into the text
    const char* chinese;  // %1, %2: the groups, reasons translated
};

// The more particular pattern first.
constexpr Pattern kMessages[] = {
    // A message with both front ends' ways out: the window gives its own only.
    {"(.+)（窗口：(.+)；命令行：.+）", "%1：请%2"},
    {"cannot connect to (.+): (.+)", "无法连接到 %1：%2"},
    {"cannot resolve (.+): (.+)", "无法解析地址 %1：%2"},
    {"cannot send to (.+): connection stuck", "无法发送到 %1：连接阻塞"},
    {"cannot send to (.+): (.+)", "无法发送到 %1：%2"},
    {"(.+) closed the connection", "%1 关闭了连接"},
    {"no answer within (\\d+) ms", "%1 毫秒内没有应答"},
    {"no USB HID backend", "没有USB HID接口"},
    {"no USB HID device found for (.+)", "没有找到USB HID设备 %1"},
    {"no USB HID device is present: is the reader plugged in\\?",
     "没有任何USB HID设备：读卡器插上了吗？"},
    {"USB HID devices present: (.+)", "现有的USB HID设备：%1"},
    {"orvanta-cli readers and the window's reader menu list them",
     "菜单“读卡器”和 orvanta-cli readers 列出它们"},
    {"this user may not open (\\S+): the udev rule of the Orvanta package allows the readers it "
     "knows \\(add a rule for other ids, see the README\\), then unplug the reader, plug it in "
     "again and choose (\\S+)",
     "当前用户无权打开 "
     "%1：Orvanta软件包的udev规则只允许它认识的读卡器（其他ID请添加规则，见README），"
     "然后拔下读卡器重新插上，再选择 %2"},
    {"another program holds (\\S+): close it \\(a terminal program, a modem manager, another "
     "Orvanta\\); fuser -v (\\S+) names it",
     "另一个程序占用着 %1：请关闭它（终端程序、调制解调器管理程序或另一个Orvanta）；"
     "fuser -v %2 可以查出是哪个程序"},
    {"the device is gone: plug the reader in again; (.+)", "设备已断开：请重新插上读卡器；%1"},
    {"this user may not open (\\S+): serial ports belong to the group dialout; join it \\(sudo "
     "adduser \\$USER dialout\\), then log out and in again",
     "当前用户无权打开 %1：串口属于dialout组；请加入该组（sudo adduser $USER dialout），"
     "然后注销并重新登录"},
    {"no serial port is present: is the reader plugged in\\?", "没有任何串口：读卡器插上了吗？"},
    {"serial ports present: (.+)", "现有的串口：%1"},
    {"the serial port (.+) is not present", "串口 %1 不存在"},
    {"USB HID device (.+) is gone", "USB HID设备 %1 已断开"},
    {"USB HID device (.+) took (\\d+) of (\\d+) bytes",
     "USB HID设备 %1 只接收了 %3 个字节中的 %2 个"},
    {"cannot open USB HID device ([^:]+): (.+)", "无法打开USB HID设备 %1：%2"},
    {"cannot open USB HID device (.+)", "无法打开USB HID设备 %1"},
    {"hidapi could not start \\(hid_init failed\\)", "USB HID库无法启动（hid_init失败）"},
    {"USB HID needs (\\S+) \\(Debian package (\\S+)\\), which could not be loaded(.*)",
     "USB HID需要 %1（Debian软件包 %2），但无法加载%3"},
    {"this build has no USB HID support \\(built without hidapi\\)",
     "此版本不支持USB HID（编译时没有hidapi）"},
    {"tcp reader needs HOST:PORT, got '(.*)'", "网络读卡器的地址应为 主机:端口，而不是“%1”"},
    {"tcp reader needs a host, got '(.*)'", "网络读卡器的地址缺少主机：“%1”"},
    {"tcp reader needs a port from 1 to 65535, got '(.*)'",
     "网络读卡器的端口应在 1 到 65535 之间：“%1”"},
    {"hid reader needs VID:PID or a device path after 'hid:'",
     "USB HID读卡器的地址应为 hid:VID:PID 或 hid:设备路径"},
    {"unknown reader '(.*)': use (.+)", "未知的读卡器“%1”：可用 %2"},
    {"no reader chosen, nothing was sent: .*",
     "没有选择读卡器，命令未发送：请在菜单“读卡器”中选择"},
    {"invalid speed (.+)", "无效的波特率 %1"},
    {"the serial port refused the speed (\\d+): (.+)", "串口不接受波特率 %1：%2"},
    {"cannot open the serial port ([^:]+): (.+)", "无法打开串口 %1：%2"},
    {"the serial port (.+) is busy: another program holds it", "串口 %1 正忙：另一个程序占用着它"},
    {"serial port ([^:]+): (.+)", "串口 %1：%2"},
};

// The system's reasons (strerror, the resolver) that these messages carry most often.
constexpr Pattern kReasons[] = {
    {"Connection refused", "连接被拒绝"},
    {"Connection timed out", "连接超时"},
    {"Connection reset by peer", "连接被对方重置"},
    {"No route to host", "无法到达主机"},
    {"Network is unreachable", "网络不可达"},
    {"Broken pipe", "连接已断开"},
    {"Permission denied", "权限不够"},
    {"No such file or directory", "没有这个文件或目录"},
    {"No such device", "没有这个设备"},
    {"Device or resource busy", "设备正忙"},
    {"Name or service not known", "无法识别的主机名"},
    {"Temporary failure in name resolution", "域名解析暂时失败"},
    {"no address", "没有可用的地址"},
};

// The whole text has to equal an entry. Anything else comes back as it was, which lets
// lineInChinese pass every captured group through here: paths, addresses and numbers simply find
// no entry.
QString reason(const QString& text) {
    for (const Pattern& r : kReasons) {
        if (text == r.english)
            return r.chinese;
    }
    return text;
}

// Tries the patterns from the top and takes the first that fits, so the order of kMessages
// decides. "cannot open the serial port /dev/ttyUSB0: Permission denied" captures the path and the
// reason; the path is kept, the reason becomes "权限不够", and the result is "无法打开串口
// /dev/ttyUSB0：权限不够".
QString lineInChinese(const QString& text) {
    for (const Pattern& m : kMessages) {
        // Anchoring makes the pattern cover the whole line. Without it a short pattern could fit
        // part of a longer message, and the rest of that message would be lost from the
        // translation.
        const QRegularExpression pattern(QRegularExpression::anchoredPattern(m.english));
        const auto match = pattern.match(text);
        if (!match.hasMatch())
            continue;
        QString out = QString::fromUtf8(m.chinese);
        // QString("%%1").arg(i) yields the marker itself, "%2" for i = 2. Markers are found by
        // number, not by place, so the Chinese may reorder them: "took 8 of 64 bytes" captures 8
        // as %2 and 64 as %3, and the text names 64 first. Counting down keeps "%1" from eating
        // the start of a "%10", should a pattern grow that long.
        for (int i = match.lastCapturedIndex(); i >= 1; --i)
            out.replace(QString("%%1").arg(i), reason(match.captured(i)));
        return out;
    }
    // No pattern fits: the line stays as it is, even when it is nothing but one of the reasons in
    // kReasons, since those are looked up for captured groups alone.
    return text;
}

}  // namespace

// The language is read at each call, so a text returned before a change of language keeps its old
// wording until it is asked for again.
QString inWindowLanguage(const std::string& message) {
    if (text::language() == text::Language::English)
        return QString::fromStdString(message);
    // A message may carry what to do on the lines after the reason: each is its own text.
    QStringList lines = QString::fromStdString(message).split('\n');
    // Each line is replaced in place and on its own, so a known line is translated even when its
    // neighbour is not. Empty lines match no pattern and keep their place.
    for (QString& line : lines)
        line = lineInChinese(line);
    return lines.join('\n');
}

}  // namespace orvanta::app
