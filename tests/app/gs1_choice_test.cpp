// The GS1 choice of the issuing group: the form, a range issued on the tag stream with its URI
// and serial beside the EPC, the log lines as they always were, and the range kept for the next
// start.
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTest>

#include "app/page_control.h"
#include "app/pages/gs1_choice.h"
#include "app/pages/gs1_form.h"
#include "app/pages/issuing_controller.h"
#include "ledger/open_ledger.h"
#include "sim/make_virtual_reader.h"
#include "window_fixture.h"

namespace orvanta::app::test {
namespace {

class Gs1ChoiceTest : public WindowTest {
protected:
    void SetUp() override {
        QFile::remove(IssuingController::settingsPath());
        QFile::remove(IssuingController::recordPath());
        WindowTest::SetUp();
        window->setReader(
            std::move(sim::virtualReaderFor("sim:stream:dwell=150,gap=50,latency=0").value()));
    }

    // Clicks the GS1 box and fills the form that opens; returns it, still open when refused.
    Gs1Form* fillForm(const char* gtin, const char* serial) {
        find<QCheckBox>("Gs1Choice")->click();
        Gs1Form* form = window->findChild<Gs1Form*>("Gs1Form");
        EXPECT_NE(form, nullptr);
        if (!form)
            return nullptr;
        form->findChild<QLineEdit*>("Gs1Gtin")->setText(gtin);
        form->findChild<QLineEdit*>("Gs1PrefixLength")->setText("7");
        form->findChild<QLineEdit*>("Gs1Filter")->setText("3");
        form->findChild<QLineEdit*>("Gs1FirstSerial")->setText(serial);
        form->accept();
        return form;
    }

    QString reading() const { return find<QLabel>("Gs1Reading")->text(); }
};

TEST_F(Gs1ChoiceTest, FormFillsTheEpcAndRefusesWhatDoesNotFit) {
    EXPECT_EQ(reading(), "");  // 000...001 is no GS1 EPC
    Gs1Form* form = fillForm("80614141123457", "6789");
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(form->isVisible());
    EXPECT_TRUE(form->findChild<QLabel*>("Gs1Refusal")->text().contains("校验位 7 不对"));
    if (const QByteArray dir = qgetenv("ORVANTA_SHOT_DIR"); !dir.isEmpty())
        form->grab().save(QDir(dir).filePath("gs1-form.png"));
    form->reject();
    EXPECT_FALSE(find<QCheckBox>("Gs1Choice")->isChecked());
    EXPECT_EQ(find<QLineEdit>("Edit54")->text(), "000000000000000000000001");
    QTest::qWait(10);  // the closed form goes

    fillForm("80614141123458", "6789");
    EXPECT_TRUE(find<QCheckBox>("Gs1Choice")->isChecked());
    EXPECT_EQ(find<QLineEdit>("Edit54")->text(), "3074257BF7194E4000001A85");
    EXPECT_EQ(reading(), "GS1: urn:epc:tag:sgtin-96:3.0614141.812345.6789   序列号 6789");
    // Clearing the box goes back to plain EPCs; the reading of a GS1 EPC stays, and an EPC the
    // range does not hold says so only while the range is chosen.
    find<QLineEdit>("Edit54")->setText("3174257BF4499602D2000000");
    EXPECT_TRUE(reading().contains("不是GTIN 80614141123458、过滤值 3 的SGTIN-96"));
    find<QCheckBox>("Gs1Choice")->click();
    EXPECT_FALSE(find<QCheckBox>("Gs1Choice")->isChecked());
    EXPECT_EQ(reading(), "GS1: urn:epc:tag:sscc-96:3.0614141.1234567890");
}

TEST_F(Gs1ChoiceTest, ARangeIssuesConsecutiveSerialsOnTheTagStream) {
    window->pageControl().setCurrentWidget(window->findChild<QWidget*>("TabSheet8"));
    fillForm("80614141123458", "6789");
    auto* box = find<QCheckBox>("CheckBox20");
    box->setChecked(true);
    EXPECT_FALSE(find<QCheckBox>("Gs1Choice")->isEnabled());  // the range holds while it runs
    const auto issued = [&] { return logText().contains("写卡成功,卡号3074257BF7194E4000001A87"); };
    ASSERT_TRUE(QTest::qWaitFor(issued, 8000)) << logText().toStdString();
    box->setChecked(false);
    QTest::qWait(300);
    EXPECT_TRUE(find<QCheckBox>("Gs1Choice")->isEnabled());
    // The log lines are the same as for any EPC.
    for (const char* epc : {"1A85", "1A86", "1A87"})
        EXPECT_TRUE(logLines().contains("写卡成功,卡号3074257BF7194E400000" + QString(epc)));
    EXPECT_TRUE(reading().contains("sgtin-96:3.0614141.812345.67"));
    // The numbers came from the ledger, each row with its GTIN and serial.
    auto rows = (*ledger::sharedLedger(ledger::defaultLedgerPath()))->rows("default");
    ASSERT_TRUE(rows) << rows.error();
    ASSERT_GE(rows->size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ((*rows)[i].gtin, "80614141123458");
        EXPECT_EQ((*rows)[i].serial, std::to_string(6789 + i));
    }
    if (const QByteArray dir = qgetenv("ORVANTA_SHOT_DIR"); !dir.isEmpty())
        window->grab().save(QDir(dir).filePath("gs1-issuing.png"));

    // The range comes back at the next start, going on from the kept position.
    const QString next = find<QLineEdit>("Edit54")->text();
    open(WindowOptions{});
    EXPECT_TRUE(find<QCheckBox>("Gs1Choice")->isChecked());
    EXPECT_EQ(find<QLineEdit>("Edit54")->text(), next);
    EXPECT_TRUE(reading().startsWith("GS1: urn:epc:tag:sgtin-96:3.0614141.812345."));
}

TEST_F(Gs1ChoiceTest, ARangeAtItsLastSerialIsRefusedBeforeAnythingIsSent) {
    window->setReader(sim::makeVirtualReader());  // its one tag stays in the field
    fillForm("80614141123458", "274877906943");
    find<QPushButton>("Button66")->click();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return logText().contains("写卡成功,卡号3074257BF7194E7FFFFFFFFF"); }, 5000));
    const int lines = logLines().size();
    find<QPushButton>("Button66")->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !errors.isEmpty(); }, 2000));
    EXPECT_TRUE(errors.front().contains("超过 274877906943")) << errors.front().toStdString();
    EXPECT_TRUE(errors.front().contains("该范围已没有号码")) << errors.front().toStdString();
    EXPECT_FALSE(logLines().mid(lines).join("\n").contains("发送"));  // nothing sent
}

}  // namespace
}  // namespace orvanta::app::test
