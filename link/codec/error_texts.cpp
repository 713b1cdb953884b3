// The failure-code tables of the reader.
#include "link/codec/error_texts.h"

#include <array>
#include <utility>

namespace orvanta::link {
namespace {

using Row = std::pair<std::string_view, std::string_view>;

constexpr std::array kFalseReason{
    Row{"00", ""},
    Row{"10", "输入的参数大于最大允许范围，溢出....."},
    Row{"80", "命令创作成功....."},
    Row{"81", "参数设置失败...."},
    Row{"82", "通讯超时 ...."},
    Row{"83", "卡不存在...."},
    Row{"84", "接收卡数据出错...."},
    Row{"85", "输入参数或者输入命令格式错误...."},
    Row{"87", "未知的错误...."},
    Row{"89", "The parameter of the command or the Format of the command Erro..."},
    Row{"8A", "在块初始化中出现错误..."},
    Row{"8B", "在防冲突过程中得到错误的序列号...."},
    Row{"8C", "密码认证没通过...."},
    Row{"8F", "读写设备接收到了未定义的命令....."},
    Row{"90", "卡不支持这个命令...."},
    Row{"91", "命令格式有错误...."},
    Row{"92", "在命令的FLAG参数中，不支持OPTION 模式...."},
    Row{"93", "要操作的BLOCK不存在...."},
    Row{"94", "要操作的对象已经别锁定，不能进行修改...."},
    Row{"95", "锁定操作不成功...."},
    Row{"96", "写操作不成功...."},
};

// The ISO 14443 B data exchange's table: no 00 and 10, its own texts for 80 and 8F, CR LF included.
constexpr std::array kExchangeStatus{
    Row{"80", "参数设置成功.....\r\n"},
    Row{"81", "参数设置失败....\r\n"},
    Row{"82", "通讯超时 ....\r\n"},
    Row{"83", "卡不存在....\r\n"},
    Row{"84", "接收卡数据出错....\r\n"},
    Row{"85", "输入参数或者输入命令格式错误....\r\n"},
    Row{"87", "未知的错误....\r\n"},
    Row{"89", "The parameter of the command or the Format of the command Erro...\r\n"},
    Row{"8A", "在块初始化中出现错误...\r\n"},
    Row{"8B", "在防冲突过程中得到错误的序列号....\r\n"},
    Row{"8C", "密码认证没通过....\r\n"},
    Row{"8F", "Reader received unknown command....\r\n"},
    Row{"90", "卡不支持这个命令....\r\n"},
    Row{"91", "命令格式有错误....\r\n"},
    Row{"92", "在命令的FLAG参数中，不支持OPTION 模式....\r\n"},
    Row{"93", "要操作的BLOCK不存在....\r\n"},
    Row{"94", "要操作的对象已经别锁定，不能进行修改....\r\n"},
    Row{"95", "锁定操作不成功....\r\n"},
    Row{"96", "写操作不成功....\r\n"},
};

template <std::size_t N>
std::string lookup(const std::array<Row, N>& table, std::string_view code) {
    for (const auto& [key, text] : table) {
        if (key == code)
            return std::string(text);
    }
    return {};
}

}  // namespace

std::string falsereason(std::string_view code) {
    return lookup(kFalseReason, code);
}

std::string exchangeStatusText(std::string_view code) {
    return lookup(kExchangeStatus, code);
}

}  // namespace orvanta::link
