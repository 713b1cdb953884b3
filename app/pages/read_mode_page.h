// `TabSheet8` "配置读卡模式": UHF read modes, EPC read and EPC issuing.
#pragma once

#include <QGridLayout>
#include <QGroupBox>

#include "app/pages/page_widget.h"

namespace orvanta::app {

class IssuingController;

class ReadModePage : public PageWidget {
    Q_OBJECT
public:
    explicit ReadModePage(PageHost& host, QWidget* parent = nullptr);

    IssuingController& issuing() const { return *issuing_; }

private:
    void addModeGroup();
    void addIssuingGroup();
    // "写后锁定EPC", "同时锁定密码" on row `row`, the new access password (masked) below.
    void addLockRow(QGroupBox& group, QGridLayout& grid, int row);

    IssuingController* issuing_ = nullptr;
};

}  // namespace orvanta::app
