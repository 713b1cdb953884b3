// The window's fields that hold a secret (access passwords, card keys, the WiFi password): a
// refusal at the click names the field by its caption and says what is wrong, never what was
// typed, and nothing reaches the log.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "window_fixture.h"

namespace orvanta::app::test {
namespace {

class SecretFieldsTest : public WindowTest {};

TEST_F(SecretFieldsTest, ARefusedSecretIsNeverShown) {
    const struct {
        const char* field;
        const char* typed;  // each holds "C0FF", which no message may show
        const char* button;
        const char* check;  // a switch the field counts with, or nothing
        QString refusal;
    } cases[] = {
        {"Edit63", "C0FFEEzz", "Button66", nullptr,
         "访问密码(16进制)：第7个字符（A到F以外的字母）不是十六进制数字，未发送（所输入的不显示）"},
        {"EditLockNewAccess", "C0FFEE", "Button66", "CheckBoxLockEpc",
         "：有6位十六进制数字，需要8位，未发送（所输入的不显示）"},
        {"Edit66", "C0FF EE 1", "Button69", "RadioButton36",
         "密码：有7位十六进制数字，需要8位，未发送（所输入的不显示）"},
        {"ComboBox4", "C0FF-EE-zz", "Button8", nullptr,
         "密钥：第9个字符（A到F以外的字母）不是十六进制数字，未发送（所输入的不显示）"},
        {"Edit74", "C0FFEE😀", "Button78", nullptr,
         "Wifi密码：第7个字符（非ASCII字符，如汉字或全角字符）不在GB2312字符集内，未发送"
         "（所输入的不显示）"},
    };
    find<QLineEdit>("Edit73")->setText("Lab");
    for (const auto& c : cases) {
        errors.clear();
        if (c.check != nullptr) {
            if (auto* box = window->findChild<QCheckBox*>(c.check))
                box->setChecked(true);
            else
                find<QRadioButton>(c.check)->setChecked(true);
        }
        // The field as typed, back to what it held once clicked: the next case's button may
        // read it too.
        auto* combo = window->findChild<QComboBox*>(c.field);
        auto* edit = window->findChild<QLineEdit*>(c.field);
        ASSERT_TRUE(combo != nullptr || edit != nullptr) << c.field;
        const QString before = combo ? combo->currentText() : edit->text();
        combo ? combo->setEditText(c.typed) : edit->setText(QString::fromUtf8(c.typed));
        find<QPushButton>(c.button)->click();
        combo ? combo->setEditText(before) : edit->setText(before);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !errors.isEmpty(); }, 2000)) << c.field;
        EXPECT_TRUE(errors.front().endsWith(c.refusal)) << errors.front().toStdString() << "\n"
                                                        << c.refusal.toStdString();
        EXPECT_FALSE(errors.front().contains("C0FF")) << errors.front().toStdString();
    }
    drainCommands();
    EXPECT_FALSE(logText().contains("C0FF")) << logText().toStdString();
}

}  // namespace
}  // namespace orvanta::app::test
