/*
 * Answers whether text contains, or is, a listed word, through static calls that need no set-up by
 * the caller. Each query first runs prepare, which makes sure the shared instance exists, its text
 * has been requested and its matcher is built, and then asks the matcher. The results are kept on
 * that one instance, which survives scene loads, so later queries repeat only the checks and their
 * log lines.
 */
#include "compliance/bad_word_test.hpp"

#include <optional>

#include "platform/scene/class_needs.hpp"
#include "platform/scene/resources.hpp"
#include "platform/scene/runtime.hpp"
#include "platform/scene/field_codec.hpp"

namespace compliance {

platform::ComponentRef<BadWordTest> BadWordTest::instance;

namespace {

constexpr std::string_view kObjectName = "BadWordTestManager";
constexpr std::string_view kResourceName = "BadWord";
constexpr std::string_view kIdeographicComma = "\xE3\x80\x81";  // 、 in UTF-8

/// World position 0, world rotation 0, local scale 1.
void zeroPlacement(platform::Transform& t) {
    t.setPosition(glm::vec3(0.0f));
    t.setEulerAngles(glm::vec3(0.0f));
    t.setLocalScale(glm::vec3(1.0f));
}

}  // namespace

void BadWordTest::describe(platform::ClassBuilder<BadWordTest>& c) {
    c.name("BadWordTest")
        .needs(platform::ClassNeed::resource("BadWord", ".txt").unless("badWordText"))
        .field<&BadWordTest::badWordText>("badWordText")
        .method<&BadWordTest::Reset>("Reset")
        .staticMethod<&BadWordTest::HaveBadWord>("HaveBadWord")
        .staticMethod<&BadWordTest::IsBadWord>("IsBadWord")
        .staticMethod<&BadWordTest::IsNotBadWord>("IsNotBadWord")
        .classField<&BadWordTest::instance>("instance")
        .resetStatics([] { instance.reset(); });
}

void BadWordTest::onCreated() {
    // The first instance created keeps the role. A duplicate returns before the lines below, so it
    // neither replaces the reference nor is kept across loads.
    if (instance) {
        // Only the filter survives: keeping a duplicate's object would carry its root, and the
        // scene content under that root, into every later scene.
        runtime().destroy(object());
        return;
    }
    instance = this;
    runtime().keepAcrossLoads(object());
}

// Restores only the object's name and placement; the loaded text, the word list and their flags
// stay as they are.
void BadWordTest::Reset() {
    if (object().name() != kObjectName) object().setName(std::string(kObjectName));
    zeroPlacement(transform());
    runtime().log().info("敏感词检测器已就绪");
}

bool BadWordTest::HaveBadWord(std::string_view str) {
    return prepare().matcher_.containsAny(str);
}

bool BadWordTest::IsBadWord(std::string_view str) {
    return prepare().matcher_.isWord(str);
}

bool BadWordTest::IsNotBadWord(std::string_view str) {
    return !IsBadWord(str);
}

BadWordTest& BadWordTest::prepare() {
    // The order matters: the two later steps dereference instance, and the list is split from the
    // text that the second step loads.
    CreateBadWordTestInstance();
    LoadBadWordText();
    BuildBadWordList();
    return *instance;
}

void BadWordTest::CreateBadWordTestInstance() {
    if (instance) {
        platform::currentLog().info("敏感词检测器已创建");
        return;
    }
    platform::currentLog().info("敏感词检测器不存在，创建敏感词检测器");
    platform::Runtime& rt = platform::Runtime::current();
    platform::SceneObject& holder = rt.createObject(std::string(kObjectName));
    // Its created notice makes it `instance` and keeps the object across scene loads.
    BadWordTest& made = holder.addComponent<BadWordTest>();
    // onCreated has no part in placement, so the new holder gets its zero position and unit scale
    // here.
    made.Reset();
}

void BadWordTest::LoadBadWordText() {
    BadWordTest& self = *instance;
    // Text already set on the component, for example by a scene, takes precedence over the
    // resource. The flag covers the other case: a missing or empty resource is requested once and
    // not again on each query.
    if (!self.badWordText.empty() || self.textRequested_) {
        platform::currentLog().info("已加载屏蔽词文件");
        return;
    }
    platform::currentLog().info("没有加载屏蔽词文件");
    self.textRequested_ = true;
    std::optional<std::string> text = platform::Runtime::current().resources().text(kResourceName);
    if (text) {
        self.badWordText = std::move(*text);
    } else {
        platform::currentLog().error(
            "BadWordTest: text resource \"BadWord\" is missing; the filter holds no words");
    }
    // Written after the request whether or not a text was found: the six preparation lines of a
    // first test stay the same.
    platform::currentLog().info("屏蔽词文件加载成功");
}

void BadWordTest::BuildBadWordList() {
    BadWordTest& self = *instance;
    // The list is built once per instance, even from empty text, so a change to badWordText after
    // the first query has no effect on the matcher.
    if (self.listBuilt_) {
        platform::currentLog().info("已加载屏蔽词列表");
        return;
    }
    platform::currentLog().info("没有加载屏蔽词列表");
    self.BadWordList = splitWords(self.badWordText);
    self.matcher_ = WordMatcher(self.BadWordList);
    self.listBuilt_ = true;
    platform::currentLog().info("屏蔽词列表加载成功");
}

// Cuts at commas, ideographic commas and line ends, and drops empty pieces. For example,
// "a,b\r\n\nc" gives a, b and c: the blank line yields an empty piece that is not kept. Spaces are
// not trimmed, so they stay part of a word.
std::vector<std::string> BadWordTest::splitWords(std::string_view text) {
    std::vector<std::string> words;
    auto keep = [&words](std::string_view piece) {
        if (!piece.empty()) words.emplace_back(piece);
    };
    std::size_t start = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        if (text[i] == ',') {
            keep(text.substr(start, i - start));
            start = ++i;
        } else if (text[i] == '\n') {
            std::size_t end = i;
            // The end > start test keeps the look back inside the current piece, and avoids
            // reading before the text when it begins with a line feed.
            if (end > start && text[end - 1] == '\r') --end;  // CR LF is one line end
            keep(text.substr(start, end - start));
            // Stepping by single bytes is sound in UTF-8, as the separator's lead byte cannot
            // occur inside another character. Near the end of the text compare sees fewer than
            // three bytes and does not match.
            start = ++i;
        } else if (text.compare(i, kIdeographicComma.size(), kIdeographicComma) == 0) {
            keep(text.substr(start, i - start));
            i += kIdeographicComma.size();
            start = i;
        } else {
            ++i;
        }
    }
    // The last word needs no separator after it. When the text ends with one, start equals
    // text.size(), which substr accepts, and the empty piece is dropped.
    keep(text.substr(start));
    return words;
}

}  // namespace compliance
