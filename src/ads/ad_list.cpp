/*
 * Converts the button rule table between JSON and one list of button names per kind. A list's kind
 * comes from its position in the array, not from its stored name, so the order of records carries
 * meaning. Reading checks the shape at each level and throws a FieldError that carries the path of
 * the bad value. Loading through the runtime also logs each stored name that disagrees with its
 * position, and still returns the table.
 */
#include "ads/ad_list.hpp"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "platform/scene/field_codec.hpp"
#include "platform/scene/resources.hpp"
#include "platform/scene/runtime.hpp"

namespace ads {

namespace {

/// The kinds by position, under the names the table stores and the reports show.
constexpr std::array<platform::EnumEntry, kADTypeCount> kKinds = {{
    {0, "OV都弹广告按钮"},
    {1, "OPPO广告的按钮"},
    {2, "VIVO广告的按钮"},
    {3, "测试原生的按钮"},
    {4, "测试插屏的按钮"},
    {5, "游戏操作的按钮"},
    {6, "激励广告的按钮"},
    {7, "不接广告的按钮"},
    {8, "更新列表的按钮"},
}};

constexpr std::string_view kCloseLog = "关闭Log";
constexpr std::string_view kPrintNames = "打印按钮名字";
constexpr std::string_view kInterfaceLog = "接口Log";
// Used at two levels: the table's array of records, and the array of button names inside each
// record.
constexpr std::string_view kLists = "按钮列表";
constexpr std::string_view kName = "name";

std::string pointer(std::string_view a) {
    std::string p(1, '/');
    p.append(a);
    return p;
}

// Only a missing key gives the fallback; a key that is present with null, a number or a string
// throws.
bool readSwitch(const nlohmann::json& j, std::string_view key, bool fallback) {
    auto it = j.find(key);
    if (it == j.end()) return fallback;
    if (!it->is_boolean())
        throw platform::FieldError("expected true or false, got " + std::string(it->type_name()),
                                   pointer(key));
    return it->get<bool>();
}

}  // namespace

// A negative value turns into a huge index in the cast, so the one comparison rejects both ends
// and gives an empty name.
std::string_view nameOf(ADType type) {
    const auto i = static_cast<std::size_t>(type);
    return i < kKinds.size() ? kKinds[i].name : std::string_view{};
}

std::span<const platform::EnumEntry> enumEntries(ADType) {
    return kKinds;
}

// The match is exact, and an unknown name gives nullopt rather than a default kind.
std::optional<ADType> adTypeNamed(std::string_view name) {
    for (const platform::EnumEntry& e : kKinds)
        if (e.name == name) return static_cast<ADType>(e.value);
    return std::nullopt;
}

BtnList::BtnList(ADType ListName) : name(nameOf(ListName)), m_adType(ListName) {}

bool BtnList::Contains(std::string_view btn_name) const {
    return std::find(按钮列表.begin(), 按钮列表.end(), btn_name) != 按钮列表.end();
}

void BtnList::Add(std::string_view btn_name) {
    按钮列表.emplace_back(btn_name);
}

// Erases the first match only. Add does not check for duplicates, so a name added twice is still
// found after one Remove.
void BtnList::Remove(std::string_view btn_name) {
    auto it = std::find(按钮列表.begin(), 按钮列表.end(), btn_name);
    if (it != 按钮列表.end()) 按钮列表.erase(it);
}

// Builds an empty list for each kind in order, which makes a list's index equal to its kind, as
// listOf needs.
ADList::ADList() {
    按钮列表.reserve(kADTypeCount);
    for (int k = 0; k < kADTypeCount; ++k) 按钮列表.emplace_back(static_cast<ADType>(k));
}

// Gives null when the table is shorter than the kind: after reading three records, kinds 0 to 2
// have lists and kind 3 has none. The pointer goes into the vector, so adding or removing lists
// can invalidate it.
BtnList* ADList::listOf(ADType type) {
    const auto i = static_cast<std::size_t>(type);
    return i < 按钮列表.size() ? &按钮列表[i] : nullptr;
}

const BtnList* ADList::listOf(ADType type) const {
    const auto i = static_cast<std::size_t>(type);
    return i < 按钮列表.size() ? &按钮列表[i] : nullptr;
}

ADList ADList::fromJson(const nlohmann::json& j) {
    if (!j.is_object())
        throw platform::FieldError("the table must be an object, got " + std::string(j.type_name()),
                                   "");
    ADList table;
    table.关闭Log = readSwitch(j, kCloseLog, false);
    table.打印按钮名字 = readSwitch(j, kPrintNames, true);
    table.接口Log = readSwitch(j, kInterfaceLog, false);
    // Drops the lists the constructor made, so the records below land at their own positions.
    // Without a list array the table stays empty and listOf gives null for every kind.
    table.按钮列表.clear();

    auto lists = j.find(kLists);
    if (lists == j.end()) return table;
    if (!lists->is_array())
        throw platform::FieldError(
            "expected an array of rule lists, got " + std::string(lists->type_name()),
            pointer(kLists));
    // This limit also keeps the position within the known kinds when it is cast below.
    if (lists->size() > static_cast<std::size_t>(kADTypeCount))
        throw platform::FieldError("at most " + std::to_string(kADTypeCount) +
                                       " rule lists (one per kind), got " +
                                       std::to_string(lists->size()),
                                   pointer(kLists));
    for (std::size_t k = 0; k < lists->size(); ++k) {
        const nlohmann::json& record = (*lists)[k];
        // Error paths grow from here: the fifth button of the third record is reported at
        // "/按钮列表/2/按钮列表/4".
        const std::string where = pointer(kLists) + "/" + std::to_string(k);
        if (!record.is_object())
            throw platform::FieldError(
                "expected a rule list object, got " + std::string(record.type_name()), where);
        const auto kind = static_cast<ADType>(k);
        BtnList list(kind);
        if (auto n = record.find(kName); n != record.end()) {
            if (!n->is_string())
                throw platform::FieldError("expected the kind's name as a string", where + "/name");
            // Kept as stored, for editing; the kind follows from the position all the same.
            list.name = n->get<std::string>();
        }
        if (auto names = record.find(kLists); names != record.end()) {
            if (!names->is_array())
                throw platform::FieldError("expected an array of button names",
                                           where + pointer(kLists));
            for (std::size_t i = 0; i < names->size(); ++i) {
                const nlohmann::json& entry = (*names)[i];
                if (!entry.is_string())
                    throw platform::FieldError(
                        "expected a button name (a string), got " + std::string(entry.type_name()),
                        where + pointer(kLists) + "/" + std::to_string(i));
                list.Add(entry.get_ref<const std::string&>());
            }
        }
        table.按钮列表.push_back(std::move(list));
    }
    return table;
}

// An absent table is passed on as nullopt, so callers must test the result before using it.
std::optional<ADList> ADList::load(platform::Runtime& runtime) {
    std::optional<ADList> table = runtime.resources().asset<ADList>("btnManager");
    if (table)
        for (const std::string& line : table->misnamedRecords()) runtime.log().info(line);
    return table;
}

std::vector<std::string> ADList::misnamedRecords() const {
    std::vector<std::string> lines;
    for (std::size_t k = 0; k < 按钮列表.size(); ++k) {
        const BtnList& list = 按钮列表[k];
        if (list.name == nameOf(list.adType())) continue;
        lines.push_back("btnManager: the list at position " + std::to_string(k) + " is named \"" +
                        list.name + "\"; it is taken as the list of kind \"" +
                        std::string(nameOf(list.adType())) + "\", as its position says");
    }
    return lines;
}

// Gives text such as "A: [x, y]; B: []", labelled by kind rather than by stored name. A table
// without lists gives empty text, which differs from "none" for no table.
platform::ClassValue ADList::readable(const std::optional<ADList>& table) {
    if (!table) return platform::ClassValue{"none", std::nullopt};
    std::string text;
    for (const BtnList& list : table->按钮列表) {
        if (!text.empty()) text += "; ";
        text += std::string(nameOf(list.adType())) + ": [";
        for (std::size_t i = 0; i < list.按钮列表.size(); ++i)
            text += (i ? ", " : "") + list.按钮列表[i];
        text += "]";
    }
    return platform::ClassValue{text, std::nullopt};
}

// Writes the stored names, even misnamed ones, so reading the result back keeps them.
nlohmann::json ADList::toJson() const {
    nlohmann::json lists = nlohmann::json::array();
    for (const BtnList& list : 按钮列表)
        lists.push_back({{std::string(kName), list.name}, {std::string(kLists), list.按钮列表}});
    // The JSON library makes an object of a braced list when each element is a pair that starts
    // with a string.
    return {{std::string(kCloseLog), 关闭Log},
            {std::string(kPrintNames), 打印按钮名字},
            {std::string(kInterfaceLog), 接口Log},
            {std::string(kLists), std::move(lists)}};
}

}  // namespace ads
