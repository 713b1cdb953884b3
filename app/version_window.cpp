// The version history window: one read-only text box with twelve lines.
#include "app/version_window.h"

#include <QPlainTextEdit>
#include <QVBoxLayout>

#include "app/ui_text.h"
#include "app/window_frame.h"

namespace orvanta::app {

QStringList versionHistoryLines() {
    return {
        Ui::tr(" 版本更新记录："),
        Ui::tr("1.6版本  增加GS1格式的读卡功能"),
        Ui::tr("1.7版本  增加TID 和 多卡识读功能"),
        Ui::tr("1.8版本  增加USB透传 和 USB调试功能，支持USB数据发送和接收"),
        Ui::tr("1.9版本  增加不同长度的EPC号码的读卡"),
        Ui::tr("2.0版本  增加不同长度的EPC号码的写卡"),
        Ui::tr("2.1版本  测试调试版本"),
        Ui::tr("2.2版本  增加存储扇区的读卡，可以指定任意扇区"),
        Ui::tr("2.3版本  增加虚拟串口切换"),
        Ui::tr("2.4版本  增加显示RSSI功能"),
        Ui::tr("2.5版本  增加自动累加，自动写卡功能"),
        Ui::tr("2.6版本  增加串口接收显示，增加USB_COM切换成USB_HID"),
    };
}

VersionWindow::VersionWindow(QWidget* parent) : QDialog(parent) {
    setObjectName("TForm2");
    setWindowTitle("RFID");
    setFixedWindowFrame(*this, QSize(739, 528));

    auto* text = new QPlainTextEdit(this);
    text->setObjectName("RichEdit1");
    text->setPlainText(versionHistoryLines().join('\n'));
    // Read-only in the window's own colours (a disabled box would grey the text out).
    text->setReadOnly(true);
    text->setFocusPolicy(Qt::NoFocus);
    text->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    text->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(text);
}

}  // namespace orvanta::app
