// Texts of the reader link: the exchange's fixed lines, the reader's failure codes, frame limits.
#include "texts/tables.h"

namespace orvanta::text {
namespace {

// Gathers the wording for talking to the reader from three arrays, which linkTexts() joins into
// one table: general link and input messages, then two sets of texts keyed by status code. Many
// input.* rows are endings for the %3 of input.refusal, which follows the closing quote directly,
// so their English texts start with a blank. With 12G typed into a field named Data, input.not-hex
// gives: Data: "12G" is not hexadecimal (it holds "G"), nothing sent. Rows that start with a
// colon, such as input.empty, follow the field name directly instead.
constexpr Entry kLink[] = {
    {"link.no-answer", "通讯错误，没有接收到数据..   ",
     "Communication error, no data received..   "},
    {"link.damaged", "数据丢包，流水校验出错   ", "Data lost, the check failed   "},
    {"link.write-failed", "无有效数据，请检查设备是否联接....",
     "No valid data, check that the device is connected...."},
    {"link.echo-sent", "发送...", "Sent..."},
    {"link.echo-received", "接收...", "Received..."},
    {"link.odd-digits", "十六进制数字个数为奇数，未发送",
     "Odd number of hexadecimal digits, nothing sent"},
    {"input.refusal", "%1：“%2”%3", "%1: \"%2\"%3"},
    {"input.field-says", "%1：%2", "%1: %2"},
    {"input.empty", "：没有输入，未发送", ": nothing typed, nothing sent"},
    {"input.empty-option", "%1：值为空；不写此选项即用其默认值",
     "%1: an empty value; leave the option out to take its default"},
    {"input.odd", "的十六进制数字个数为奇数，未发送",
     " has an odd number of hexadecimal digits, nothing sent"},
    {"input.not-integer", "不是整数，未发送", " is not a whole number, nothing sent"},
    {"input.not-hex", "不是十六进制数（含有“%1”），未发送",
     " is not hexadecimal (it holds \"%1\"), nothing sent"},
    // A secret's refusals: what is wrong, never what was typed.
    {"secret.character", "：第%1个字符（%2）%3，未发送（所输入的不显示）",
     ": character %1 (%2) %3; nothing sent (what was typed is not shown)"},
    {"secret.not-hex", "不是十六进制数字", "is not a hexadecimal digit"},
    {"secret.digit-count", "：有%1位十六进制数字，需要%2位，未发送（所输入的不显示）",
     ": holds %1 hexadecimal digits where %2 are needed; nothing sent (what was typed is not "
     "shown)"},
    {"secret.kind.letter", "A到F以外的字母", "a letter other than A to F"},
    {"secret.kind.symbol", "标点或符号", "a punctuation mark or symbol"},
    {"secret.kind.line-break", "换行符", "a line break"},
    {"secret.kind.control", "控制字符", "a control character"},
    {"secret.kind.non-ascii", "非ASCII字符，如汉字或全角字符",
     "a character outside ASCII, such as a Chinese or full-width one"},
    {"input.byte-count", "是 %1 个字节，需要 %2 个字节，未发送",
     " is %1 bytes where %2 are needed, nothing sent"},
    {"input.range", "超出范围：允许 %1 到 %2，未发送", " is out of range: %1 to %2, nothing sent"},
    {"input.not-flag", "不是开关值（1 或 0），未发送",
     " is not a switch value (1 or 0), nothing sent"},
    // Closes a command-line refusal whose own text does not say it.
    {"input.nothing-sent", "，未发送", "; nothing sent"},
    {"input.negative-period", "是负数：周期是从 0 起的毫秒数，未发送",
     " is negative: the period counts milliseconds from 0, nothing sent"},
    {"link.too-long-max", "数据超过一帧的最大长度，未发送（最多%1字节）",
     "More data than one frame holds, nothing sent (at most %1 bytes)"},
    {"link.too-long-module", "数据超过一帧的最大长度，未发送（参数最多255字节）",
     "More data than one frame holds, nothing sent (at most 255 parameter bytes)"},
    {"link.bad-address", "机器ID号必须是两位十六进制数字",
     "The reader address must be two hexadecimal digits"},
    {"link.secret-left-out", "……（密码不显示）", "... (password not shown)"},
    {"link.epc-not-hex", "EPC或累加值含有非十六进制字符“%1”",
     "The EPC or the step holds a character that is not hexadecimal: \"%1\""},
    {"link.epc-too-long", "EPC或累加值超过%1字节", "The EPC or the step is longer than %1 bytes"},
    {"link.not-utf8", "文本不是有效的UTF-8", "The text is not valid UTF-8"},
    {"link.no-gb2312", "GB2312转换器不可用", "The GB2312 converter is not available"},
    {"link.char-not-gb2312", "字符“%1”不在GB2312字符集中",
     "The character \"%1\" is not in the GB2312 character set"},
    {"link.text-not-gb2312", "文本含有GB2312字符集以外的字符",
     "The text holds characters outside the GB2312 character set"},
    {"link.no-reader", "未连接读卡器", "No reader connected"},
    {"link.serial-too-much", "发送数据超过50000字节，未发送",
     "More than 50000 bytes to send, nothing sent"},
    {"link.no-serial-port", "没有可用串口", "No serial port available"},
};

// The reader's failure codes (falsereason); "00" has no message.
constexpr Entry kFalseReason[] = {
    {"falsereason.00", "", ""},
    {"falsereason.10", "输入的参数大于最大允许范围，溢出.....",
     "A parameter is above the allowed range, overflow....."},
    {"falsereason.80", "命令创作成功.....", "Command carried out....."},
    {"falsereason.81", "参数设置失败....", "Setting the parameters failed...."},
    {"falsereason.82", "通讯超时 ....", "Communication timed out ...."},
    {"falsereason.83", "卡不存在....", "No card...."},
    {"falsereason.84", "接收卡数据出错....", "Error receiving the card's data...."},
    {"falsereason.85", "输入参数或者输入命令格式错误....",
     "Wrong parameters or wrong command format...."},
    {"falsereason.87", "未知的错误....", "Unknown error...."},
    {"falsereason.89", "The parameter of the command or the Format of the command Erro...",
     "The parameter of the command or the Format of the command Erro..."},
    {"falsereason.8A", "在块初始化中出现错误...", "Error while initialising the block..."},
    {"falsereason.8B", "在防冲突过程中得到错误的序列号....",
     "Wrong serial number during anticollision...."},
    {"falsereason.8C", "密码认证没通过....", "Key authentication failed...."},
    {"falsereason.8F", "读写设备接收到了未定义的命令.....",
     "The reader received an undefined command....."},
    {"falsereason.90", "卡不支持这个命令....", "The card does not support this command...."},
    {"falsereason.91", "命令格式有错误....", "The command format is wrong...."},
    {"falsereason.92", "在命令的FLAG参数中，不支持OPTION 模式....",
     "The OPTION mode in the command's FLAG parameter is not supported...."},
    {"falsereason.93", "要操作的BLOCK不存在....", "The BLOCK to work on does not exist...."},
    {"falsereason.94", "要操作的对象已经别锁定，不能进行修改....",
     "The object is locked and cannot be changed...."},
    {"falsereason.95", "锁定操作不成功....", "Locking failed...."},
    {"falsereason.96", "写操作不成功....", "Writing failed...."},
};

// The ISO 14443 B data exchange's own table: no 00 and 10, its own texts for 80 and 8F, CR LF
// included.
constexpr Entry kExchangeStatus[] = {
    {"typeb-status.80", "参数设置成功.....\r\n", "Parameters set.....\r\n"},
    {"typeb-status.81", "参数设置失败....\r\n", "Setting the parameters failed....\r\n"},
    {"typeb-status.82", "通讯超时 ....\r\n", "Communication timed out ....\r\n"},
    {"typeb-status.83", "卡不存在....\r\n", "No card....\r\n"},
    {"typeb-status.84", "接收卡数据出错....\r\n", "Error receiving the card's data....\r\n"},
    {"typeb-status.85", "输入参数或者输入命令格式错误....\r\n",
     "Wrong parameters or wrong command format....\r\n"},
    {"typeb-status.87", "未知的错误....\r\n", "Unknown error....\r\n"},
    {"typeb-status.89", "The parameter of the command or the Format of the command Erro...\r\n",
     "The parameter of the command or the Format of the command Erro...\r\n"},
    {"typeb-status.8A", "在块初始化中出现错误...\r\n", "Error while initialising the block...\r\n"},
    {"typeb-status.8B", "在防冲突过程中得到错误的序列号....\r\n",
     "Wrong serial number during anticollision....\r\n"},
    {"typeb-status.8C", "密码认证没通过....\r\n", "Key authentication failed....\r\n"},
    {"typeb-status.8F", "Reader received unknown command....\r\n",
     "Reader received unknown command....\r\n"},
    {"typeb-status.90", "卡不支持这个命令....\r\n",
     "The card does not support this command....\r\n"},
    {"typeb-status.91", "命令格式有错误....\r\n", "The command format is wrong....\r\n"},
    {"typeb-status.92", "在命令的FLAG参数中，不支持OPTION 模式....\r\n",
     "The OPTION mode in the command's FLAG parameter is not supported....\r\n"},
    {"typeb-status.93", "要操作的BLOCK不存在....\r\n",
     "The BLOCK to work on does not exist....\r\n"},
    {"typeb-status.94", "要操作的对象已经别锁定，不能进行修改....\r\n",
     "The object is locked and cannot be changed....\r\n"},
    {"typeb-status.95", "锁定操作不成功....\r\n", "Locking failed....\r\n"},
    {"typeb-status.96", "写操作不成功....\r\n", "Writing failed....\r\n"},
};

}  // namespace

// For secrets, the pieces combine without the typed text: secret.character takes a position, a
// secret.kind.* phrase and a reason, as in ": character 3 (a line break) is not a hexadecimal
// digit; nothing sent (what was typed is not shown)". Keep any new secret.* row to positions,
// counts and kinds, so that a password cannot reach the screen or a log through it. The limits 255
// and 50000 are written into their texts, while link.too-long-max takes its limit as %1.
Table linkTexts() {
    // Three separate arrays cannot be handed out as one contiguous run, so they are copied into
    // one vector. The lambda runs once, on the first call, and the language makes that
    // initialisation safe when several threads call at the same time. Static storage keeps the
    // joined rows in place after the function returns; a plain local vector would be destroyed
    // while the returned Table might still refer to it.
    static const std::vector<Entry> all = [] {
        // The general messages come first, and the inserts below keep the order within each array.
        // An array added to this file stays out of the table until it gets an insert of its own
        // here.
        std::vector<Entry> v(std::begin(kLink), std::end(kLink));
        // Adds 21 rows whose keys end in the code as two hexadecimal digits with capital letters,
        // such as falsereason.8A. Spell new keys the same way. Code 00 has a row with empty texts,
        // which is different from having no row: codes such as 86 or 88 are absent altogether.
        v.insert(v.end(), std::begin(kFalseReason), std::end(kFalseReason));
        // Adds the 19 typeb-status.* rows. The separate prefix lets the same code exist twice with
        // different wording: falsereason.80 reports a command carried out, typeb-status.80 reports
        // parameters set. A change to one set does not reach the other. v.end() is asked for again
        // here because the insert before may have moved the vector's storage, which makes older
        // iterators invalid.
        v.insert(v.end(), std::begin(kExchangeStatus), std::end(kExchangeStatus));
        return v;
    }();
    // The vector is const and is not touched after its initialisation, so its rows keep their
    // addresses until the program ends. Later calls skip the copying and return a Table over the
    // same rows.
    return all;
}

}  // namespace orvanta::text
