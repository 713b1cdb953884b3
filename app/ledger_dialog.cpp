// The ledger dialog: three kinds of ledger, a range, a station.
#include "app/ledger_dialog.h"

#include "app/pages/reading_order.h"
#include "app/ui_text.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "ledger/postgres_link.h"

namespace orvanta::app {
namespace {

// Ids of the radio buttons in kind_. The constructor registers each button under one of them;
// choice() and acceptChecked() read the checked id back to decide which text field, if any,
// supplies the location.
enum Kind { DefaultFile, OtherFile, Server };

}  // namespace

LedgerDialog::LedgerDialog(const pages::LedgerChoice& current, QWidget* parent)
    : QDialog(parent), kind_(new QButtonGroup(this)) {
    setObjectName("LedgerDialog");
    setWindowTitle(Ui::tr("发卡账本"));
    auto* layout = new QVBoxLayout(this);
    const QString location = QString::fromStdString(current.location);
    const bool server = ledger::isConnectionString(current.location);

    auto* byDefault = new QRadioButton(
        Ui::tr("默认文件（") + QString::fromStdString(ledger::defaultLedgerPath()) + Ui::tr("）"),
        this);
    byDefault->setObjectName("LedgerDefault");
    auto* other = new QRadioButton(Ui::tr("其他文件："), this);
    other->setObjectName("LedgerFile");
    file_ = new QLineEdit(server ? QString() : location, this);
    file_->setObjectName("LedgerFilePath");
    auto* browse = new QPushButton(Ui::tr("浏览..."), this);
    // A save dialog lets the operator name a ledger that does not exist yet; the overwrite
    // question is off because picking an existing one only selects it here. Cancelling returns an
    // empty path, which leaves both the field and the checked button as they were.
    connect(browse, &QPushButton::clicked, this, [this, other] {
        const QString path = QFileDialog::getSaveFileName(
            this, Ui::tr("发卡账本文件"), file_->text(), "SQLite (*.sqlite *.db);;*", nullptr,
            QFileDialog::DontConfirmOverwrite);
        if (!path.isEmpty()) {
            file_->setText(path);
            other->setChecked(true);
        }
    });
    auto* postgres = new QRadioButton(Ui::tr("PostgreSQL："), this);
    postgres->setObjectName("LedgerServer");
    server_ = new QLineEdit(server ? location : QString(), this);
    server_->setObjectName("LedgerConnection");
    server_->setPlaceholderText("postgresql://user@host/db");
    kind_->addButton(byDefault, DefaultFile);
    kind_->addButton(other, OtherFile);
    kind_->addButton(postgres, Server);
    (location.isEmpty() ? byDefault : server ? postgres : other)->setChecked(true);

    layout->addWidget(byDefault);
    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(other);
    fileRow->addWidget(file_, 1);
    fileRow->addWidget(browse);
    layout->addLayout(fileRow);
    auto* serverRow = new QHBoxLayout;
    serverRow->addWidget(postgres);
    serverRow->addWidget(server_, 1);
    layout->addLayout(serverRow);
    auto* note =
        new QLabel(Ui::tr("密码不写在连接串里：用 ~/.pgpass、PGPASSFILE 或 PGPASSWORD。"), this);
    note->setWordWrap(true);
    layout->addWidget(note);

    auto* form = new QFormLayout;
    range_ = new QLineEdit(QString::fromStdString(current.range), this);
    range_->setObjectName("LedgerRange");
    station_ = new QLineEdit(QString::fromStdString(current.station), this);
    station_->setObjectName("LedgerStation");
    // Only a hint: a blank field still gives an empty station in choice(), not this text.
    station_->setPlaceholderText(QString::fromStdString(ledger::defaultStation()));
    form->addRow(Ui::tr("号段："), range_);
    form->addRow(Ui::tr("工位："), station_);
    layout->addLayout(form);

    problem_ = new QLabel(this);
    problem_->setObjectName("LedgerProblem");
    problem_->setWordWrap(true);
    problem_->setStyleSheet("color: #c00000");
    problem_->hide();
    layout->addWidget(problem_);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // OK runs the checks first instead of closing the dialog; acceptChecked() calls accept() once
    // they pass.
    connect(buttons, &QDialogButtonBox::accepted, this, &LedgerDialog::acceptChecked);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    nameFields(*this);
}

// Only the field beside the checked button counts; text left in the other one is ignored. The
// default file is expressed as an empty location, the same form the constructor reads back.
// Surrounding blanks are dropped, so " 7 " becomes "7".
pages::LedgerChoice LedgerDialog::choice() const {
    pages::LedgerChoice c;
    switch (kind_->checkedId()) {
        case OtherFile:
            c.location = file_->text().trimmed().toStdString();
            break;
        case Server:
            c.location = server_->text().trimmed().toStdString();
            break;
        default:
            break;
    }
    c.range = range_->text().trimmed().toStdString();
    c.station = station_->text().trimmed().toStdString();
    return c;
}

// A blank path under the other-file button is refused here because an empty location would
// otherwise mean the default file. The general check of the whole choice runs last, when the field
// matching the button has passed.
void LedgerDialog::acceptChecked() {
    const pages::LedgerChoice c = choice();
    QString problem;
    if (kind_->checkedId() == OtherFile && c.location.empty())
        problem = Ui::tr("其他文件：请填写文件路径");
    else if (kind_->checkedId() == Server && !ledger::isConnectionString(c.location))
        problem = Ui::tr("PostgreSQL：不是连接串（postgresql://... 或 host=... dbname=...）");
    else if (auto ok = pages::checkLedgerChoice(c); !ok)
        problem = QString::fromStdString(ok.error());
    // An empty `problem` means that every check passed. Otherwise the dialog stays open with the
    // input untouched, and a later attempt overwrites the message.
    if (!problem.isEmpty()) {
        problem_->setText(problem);
        problem_->show();
        return;
    }
    accept();
}

// Blocks until the dialog closes. Cancelling gives nullopt, which stays distinct from an accepted
// default file with its empty location. The fields are read before the local dialog is destroyed.
std::optional<pages::LedgerChoice> LedgerDialog::ask(const pages::LedgerChoice& current,
                                                     QWidget* parent) {
    LedgerDialog dialog(current, parent);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.choice();
}

}  // namespace orvanta::app
