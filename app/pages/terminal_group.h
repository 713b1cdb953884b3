// The group "发送信息" (`GroupBox5`): the debug terminal's send box, send path, period and the
// buttons that send, load, save and clear it.
#pragma once

#include <QGroupBox>
#include <QObject>
#include <QPlainTextEdit>
#include <QString>

#include "app/page_host.h"
#include "link/codec/result.h"

class QFileDialog;

namespace orvanta::app {

class TerminalGroup : public QObject {
    Q_OBJECT
public:
    // Fills `group` with `Memo1`, the send path `GroupBox40` (`RadioButton37` "串口发送",
    // `RadioButton38` "USB发送"), `Button3` "发送数据", `Button6` "载入数据", `Button5` "另存为",
    // `Button7` "清空发送框", the period `Edit6` and `CheckBox3` "自动发送". `Button3` and
    // `CheckBox3` run the catalogue's send command, bound by the window like every command.
    TerminalGroup(QGroupBox* group, PageHost& host);

    QPlainTextEdit* sendBox() const { return memo1_; }

    // The send box from a file: its lines replace the box's. The error gives the file and the
    // reason; the box is then unchanged.
    link::Result<int> loadFrom(const QString& path);
    // The send box's lines to a file, each ended by CR LF, under exactly that name.
    link::Result<qint64> saveTo(const QString& path);

    // `OpenDialog1` "载入数据！" (no filter) and `SaveDialog1` "保存接收数据！".
    QFileDialog* makeLoadDialog();
    QFileDialog* makeSaveDialog();

    // `Button6Click`, `Button5Click`: ask for a file, then load or save; a failure shows its
    // reason in an error box.
    void Button6Click();
    void Button5Click();

private:
    PageHost& host_;
    QGroupBox* group_;
    QPlainTextEdit* memo1_;
};

}  // namespace orvanta::app
