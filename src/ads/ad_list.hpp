#pragma once
// The button rule table: for each kind of button ad rule, the object names of the buttons that
// follow it. Designers maintain it as the JSON asset "btnManager"; the dispatcher reads and edits
// the loaded copy in place, and nothing saves it back.
//
// Asset form (assets/resources/btnManager.json):
//
//     {
//       "关闭Log": false, "打印按钮名字": true, "接口Log": false,
//       "按钮列表": [
//         { "name": "OV都弹广告按钮", "按钮列表": ["SomeButton"] },
//         ...                                  // one record per kind, in kind order
//       ]
//     }
//
// The record at position k is the list of kind k; its kind is not stored (it follows from the
// position). A stored "name" is kept as it stands, for editing only: a record whose name is not
// its kind's still serves that kind, and the managers that load the table log one line for it
// (misnamedRecords), so one mislabelled record costs no button ad. Fewer than nine records are
// allowed: the missing kinds list nothing. Absent switches take their defaults, a record without
// "按钮列表" holds an empty list.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/scene/class_registry.hpp"

namespace platform {
class Runtime;
struct EnumEntry;
}  // namespace platform

namespace ads {

/// The kinds of button ad rule, stored as 32-bit integers; the name is also the display text.
enum class ADType : std::int32_t {
    OVBoth = 0,       ///< "OV都弹广告按钮": both channel ads
    OPPO = 1,         ///< "OPPO广告的按钮"
    VIVO = 2,         ///< "VIVO广告的按钮"
    TestNative = 3,   ///< "测试原生的按钮"
    TestTable = 4,    ///< "测试插屏的按钮": test interstitial
    GameControl = 5,  ///< "游戏操作的按钮"
    Reward = 6,       ///< "激励广告的按钮"
    NoAd = 7,         ///< "不接广告的按钮"
    RefreshList = 8,  ///< "更新列表的按钮": refresh the listener lists
};

inline constexpr int kADTypeCount = 9;

/// The values under their names ("OV都弹广告按钮" for 0), for fields and class-level calls.
[[nodiscard]] std::span<const platform::EnumEntry> enumEntries(ADType);

/// The kind's name as the table stores and the reports show it ("VIVO广告的按钮" for VIVO).
[[nodiscard]] std::string_view nameOf(ADType type);
/// The kind whose name is `name`, if any.
[[nodiscard]] std::optional<ADType> adTypeNamed(std::string_view name);

/// One rule list.
class BtnList {
public:
    /// A list of kind `ListName`, named after it, with no buttons.
    explicit BtnList(ADType ListName);

    /// The name of the list's kind (stored with the asset).
    std::string name;
    /// Object names of the buttons of this kind; duplicates are possible through Add.
    std::vector<std::string> 按钮列表;

    [[nodiscard]] ADType adType() const { return m_adType; }

    /// Exact, case-sensitive match.
    [[nodiscard]] bool Contains(std::string_view btn_name) const;
    /// Appends without a duplicate test.
    void Add(std::string_view btn_name);
    /// Removes the first equal entry, if any.
    void Remove(std::string_view btn_name);

private:
    ADType m_adType;  ///< held in memory only
};

/// The table.
class ADList {
public:
    /// A new table: nine empty records, BtnList(k) at position k.
    ADList();

    bool 关闭Log = false;      ///< logging off (stored, no effect)
    bool 打印按钮名字 = true;  ///< print button names (stored, no effect)
    bool 接口Log = false;      ///< interface log (stored, no effect)
    std::vector<BtnList> 按钮列表;

    /// The list of kind `type` (the record at its position), or nullptr when the table has none.
    [[nodiscard]] BtnList* listOf(ADType type);
    [[nodiscard]] const BtnList* listOf(ADType type) const;

    /// Decodes the asset form above; throws platform::FieldError naming the JSON path of a value
    /// that does not fit.
    [[nodiscard]] static ADList fromJson(const nlohmann::json& j);
    /// The stored table "btnManager" of the runtime's resources, with a log line for each
    /// misnamed record; nullopt (logged by the store) when missing or malformed.
    [[nodiscard]] static std::optional<ADList> load(platform::Runtime& runtime);
    /// One log line for each record whose stored name is not the name of its position's kind.
    [[nodiscard]] std::vector<std::string> misnamedRecords() const;
    /// A loaded table as a scenario reads it: "KIND: [name, ...]" per record, in position order,
    /// joined by "; "; "none" without a table.
    [[nodiscard]] static platform::ClassValue readable(const std::optional<ADList>& table);
    [[nodiscard]] nlohmann::json toJson() const;
};

}  // namespace ads
