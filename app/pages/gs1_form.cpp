// The form of a GS1 range.
#include "app/pages/gs1_form.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QVBoxLayout>

#include "app/pages/controls.h"
#include "app/ui_text.h"

namespace orvanta::app {

// Builds a dialog that collects the four texts of a GS1 range and closes through OK only once
// checkGs1Range takes them. The fields start with the caller's texts, and both buttons lead to
// this class's slots. On OK, accept checks what text returns, then either shows the error in the
// red label or stores the range for the caller to read.
Gs1Form::Gs1Form(const pages::Gs1RangeText& start, QWidget* parent) : QDialog(parent) {
    setObjectName("Gs1Form");
    setWindowTitle("GS1 (SGTIN-96)");
    auto* column = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    gtin_ = makeEdit(this, "Gs1Gtin", QString::fromStdString(start.gtin));
    gtin_->setPlaceholderText("GTIN-8, -12, -13, -14");
    prefixLength_ = makeEdit(this, "Gs1PrefixLength", QString::fromStdString(start.prefixLength));
    filter_ = makeEdit(this, "Gs1Filter", QString::fromStdString(start.filter));
    firstSerial_ = makeEdit(this, "Gs1FirstSerial", QString::fromStdString(start.firstSerial));
    form->addRow("GTIN", gtin_);
    form->addRow(Ui::tr("厂商识别代码位数 (6-12)"), prefixLength_);
    form->addRow(Ui::tr("过滤值 (0-7)"), filter_);
    form->addRow(Ui::tr("起始序列号"), firstSerial_);
    column->addLayout(form);
    refusal_ = makeLabel(this, "Gs1Refusal", QString());
    refusal_->setWordWrap(true);
    refusal_->setStyleSheet("color: #c00000;");
    refusal_->hide();
    column->addWidget(refusal_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->setObjectName("Gs1Buttons");
    connect(buttons, &QDialogButtonBox::accepted, this, &Gs1Form::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &Gs1Form::reject);
    column->addWidget(buttons);
    setMinimumWidth(420);
}

// Blanks around each field are trimmed, so pasted spaces reach neither the check nor the caller
// that keeps these texts.
pages::Gs1RangeText Gs1Form::text() const {
    return {gtin_->text().trimmed().toStdString(), prefixLength_->text().trimmed().toStdString(),
            filter_->text().trimmed().toStdString(), firstSerial_->text().trimmed().toStdString()};
}

void Gs1Form::accept() {
    auto range = pages::checkGs1Range(text());
    if (!range) {
        refusal_->setText(QString::fromStdString(range.error()));
        refusal_->show();
        // Returning before QDialog::accept keeps the dialog open, with the typed texts still there
        // to correct.
        return;
    }
    // Stored before QDialog::accept, which emits finished: a handler of that signal reads range()
    // at once.
    range_ = std::move(*range);
    QDialog::accept();
}

}  // namespace orvanta::app
