// The service entries: registration with the host on every enable, the host's answers (only the
// whole text "-1" hides), the pages opened on press, the log lines of a failing host, the editor
// resets, the mail suffix setting and the video icon hook.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "compliance/compliance_classes.hpp"
#include "compliance/email_manager.hpp"
#include "compliance/more_game_manager.hpp"
#include "compliance/play_video_icon.hpp"
#include "compliance/policy_manager.hpp"
#include "platform/services/native_host.hpp"
#include "platform/scene/runtime.hpp"
#include "platform/ui/ui_test_support.hpp"
#include "test_world.hpp"

using namespace platform;
using cargo_test::TestWorld;
using compliance::EmailManager;
using compliance::MoreGameManager;
using compliance::PlayVideoIcon;
using compliance::PolicyManager;
using Lines = std::vector<std::string>;

namespace {

// Copied into a std::string so the expected labels below can be built with +. It matches what
// labels show as long as a test has not set another suffix on its runtime.
const std::string kMail = std::string(EmailManager::kDefaultMailSuffix);

/// One kind of entry: how it registers, how the host answers it, how it is placed.
struct EntryKind {
    // Used twice: the object is created under this name, and the host's answer is addressed to it.
    const char* objectName;
    const char* registerMethod;
    // Goes out as the second registration argument and comes back as the method name the host's
    // answer is sent to.
    const char* callback;
    // Expected as the third registration argument when the test sets no TestValue of its own.
    const char* testValue;
    /// Adds the entry's component (and, for the e-mail label, its label) to `o`.
    std::function<Component&(SceneObject&)> add;
};

// EmailNum is assigned after the component is added, so on an active object the registration has
// already gone out by then. That order works because the label is first needed when an answer
// arrives.
const EntryKind kEmail{
    "QK_EmailManager", "SetEmail", "setEmail", "1234567890", [](SceneObject& o) -> Component& {
        auto& label = o.runtime().createObject("Text", &o).addComponent<TextLabel>();
        // A text no answer produces, so a label still reading this was not rewritten.
        label.text = "as placed";
        auto& e = o.addComponent<EmailManager>();
        e.EmailNum = &label;
        return e;
    }};
const EntryKind kMoreGame{
    "QK_MoreGameManager", "SetMoreGame", "setMoreGame", "1",
    [](SceneObject& o) -> Component& { return o.addComponent<MoreGameManager>(); }};
const EntryKind kPolicy{
    "QK_PolicyManager", "SetPolicy", "setPolicy", "1",
    [](SceneObject& o) -> Component& { return o.addComponent<PolicyManager>(); }};

// Holds one world and one scripted host per test. The host records the calls the entries make and
// plays back answers; the tests read both sides through `host` and the log through `w.log`.
class ServiceEntries : public ::testing::Test {
protected:
    ServiceEntries() {
        compliance::registerComplianceClasses();
        // Must come before any entry is placed, because an entry calls the host as soon as it is
        // enabled.
        w.rt().setHost(host);
    }

    /// The entry on an active object of its fixed name; registration has run.
    SceneObject& place(const EntryKind& kind) {
        // The object is created active, so adding the component enables it and registers within
        // this call, before any frame runs.
        SceneObject& o = w.rt().createObject(kind.objectName);
        kind.add(o);
        return o;
    }

    /// The host's answer and the frame that delivers it.
    void hostAnswers(const EntryKind& kind, const std::string& value) {
        // The answer finds its target by name, not by reference, so the object must still carry
        // kind.objectName when this is called.
        host->answer(w.rt(), kind.objectName, kind.callback, value);
        w.frames(1);
    }

    TestWorld w;
    std::shared_ptr<ScriptedNativeHost> host = std::make_shared<ScriptedNativeHost>();
};

// Dereferences the component and its label unchecked, so it is for objects placed through kEmail;
// a button entry has no EmailManager and getComponent would give null.
std::string labelOf(const SceneObject& o) {
    return o.getComponent<EmailManager>()->EmailNum->text;
}

}  // namespace

// Registration ------------------------------------------------------------------------------------

TEST_F(ServiceEntries, EveryEnableRegistersWithTheObjectsNameCallbackAndTestValue) {
    for (const EntryKind* kind : {&kEmail, &kMoreGame, &kPolicy}) {
        SCOPED_TRACE(kind->objectName);
        host->clearCalls();
        SceneObject& o = place(*kind);
        // With a frame run before counting, a second registration sent from the start or an update
        // would show up as a second call.
        w.frames(1);
        // An ASSERT rather than an EXPECT, since the next lines index into the list.
        ASSERT_EQ(host->calls().size(), 1u);
        EXPECT_EQ(host->calls()[0].method, kind->registerMethod);
        EXPECT_EQ(host->calls()[0].args,
                  (Lines{kind->objectName, kind->callback, kind->testValue}));

        // Hidden by the host and shown again by the game: a new registration, under the name the
        // object has now.
        hostAnswers(*kind, "-1");
        // Renamed while still inactive. The registration below carrying "Renamed" shows that the
        // name is read at enabling and not kept from the first time.
        o.setName("Renamed");
        o.setActive(true);
        w.frames(1);
        // The list was last cleared at the top of the loop, so two calls mean one per enabling,
        // and that hiding in between called nothing.
        ASSERT_EQ(host->calls().size(), 2u);
        EXPECT_EQ(host->calls()[1].method, kind->registerMethod);
        EXPECT_EQ(host->calls()[1].args, (Lines{"Renamed", kind->callback, kind->testValue}));
        w.rt().destroy(o);
        w.frames(1);
    }
}

TEST_F(ServiceEntries, RegistrationSendsTheTestValueTheSceneGives) {
    SceneObject& o = w.rt().createObject("QK_PolicyManager");
    // Made inactive first so that TestValue can be set before the enable. On an active object,
    // adding the component would already have registered with the default "1".
    o.setActive(false);
    o.addComponent<PolicyManager>().TestValue = "debug-7";
    EXPECT_TRUE(host->calls().empty());  // nothing while the object is inactive
    o.setActive(true);
    ASSERT_EQ(host->calls().size(), 1u);
    EXPECT_EQ(host->calls()[0].args, (Lines{"QK_PolicyManager", "setPolicy", "debug-7"}));
}

TEST_F(ServiceEntries, TheEmailLabelDisablesAButtonOnItsObjectEachTimeItRegisters) {
    SceneObject& o = w.rt().createObject("QK_EmailManager");
    o.setActive(false);
    auto& button = o.addComponent<Button>();
    o.addComponent<EmailManager>();
    // Adding the component to an inactive object leaves the button alone; the change comes with
    // the enable below.
    EXPECT_TRUE(button.enabled());
    o.setActive(true);
    EXPECT_FALSE(button.enabled());

    // Turned on again by hand, because otherwise the last check would pass on the result of the
    // first registration alone.
    button.setEnabled(true);
    o.setActive(false);
    o.setActive(true);
    EXPECT_FALSE(button.enabled());
    EXPECT_EQ(host->countOf("SetEmail"), 2u);
}

// The host's answers
// --------------------------------------------------------------------------------

TEST_F(ServiceEntries, OnlyTheWholeTextMinusOneHidesAnEntry) {
    struct Case {
        const EntryKind* kind;
        std::string answer;
        bool hidden;
        std::string label;  ///< the e-mail label afterwards; empty for the buttons
    };
    // "-1 " with its trailing space shows that the answer is compared whole, neither trimmed nor
    // read as a number. The hidden e-mail row keeps "as placed", so hiding skips the label. An
    // empty answer is still an answer: the label becomes the prefix directly followed by the
    // suffix.
    const std::vector<Case> cases = {
        {&kEmail, "-1", true, "as placed"},
        {&kEmail, "-1 ", false, "客服邮箱：-1 " + kMail},
        {&kEmail, "1", false, "客服邮箱：1" + kMail},
        {&kEmail, "", false, "客服邮箱：" + kMail},
        {&kEmail, "5566", false, "客服邮箱：5566" + kMail},
        {&kMoreGame, "-1", true, ""},
        {&kMoreGame, "-1 ", false, ""},
        {&kMoreGame, "1", false, ""},
        {&kMoreGame, "", false, ""},
        {&kMoreGame, "5566", false, ""},
        {&kPolicy, "-1", true, ""},
        {&kPolicy, "-1 ", false, ""},
        {&kPolicy, "1", false, ""},
        {&kPolicy, "", false, ""},
        {&kPolicy, "5566", false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.kind->objectName) + " answered \"" + c.answer + "\"");
        // A new object for each row, since a row answered "-1" leaves its object inactive.
        SceneObject& o = place(*c.kind);
        w.frames(1);
        // Cleared after placing, so that what is checked below comes from the answer and not from
        // the registration.
        w.log->clear();
        host->clearCalls();

        hostAnswers(*c.kind, c.answer);
        EXPECT_EQ(o.activeSelf(), !c.hidden);
        // Hiding writes one line, the prefix joined to the object's name, such as
        // 隐藏QK_PolicyManager; other answers write nothing.
        EXPECT_EQ(w.logLines(),
                  c.hidden ? Lines{std::string("隐藏") + c.kind->objectName} : Lines{});
        if (c.kind == &kEmail) {
            EXPECT_EQ(labelOf(o), c.label);
        }
        EXPECT_TRUE(host->calls().empty());  // an answer asks nothing of the host
        w.rt().destroy(o);
        w.frames(1);
    }
}

TEST_F(ServiceEntries, EachAnswerReplacesTheMailboxShown) {
    SceneObject& o = place(kEmail);
    hostAnswers(kEmail, "5566");
    hostAnswers(kEmail, "help");
    // The label is rebuilt from prefix, answer and suffix instead of being edited in place, so
    // nothing of "5566" remains.
    EXPECT_EQ(labelOf(o), "客服邮箱：help" + kMail);
}

TEST_F(ServiceEntries, AnAnswerToALabelWithoutItsTextIsReportedAndChangesNothing) {
    SceneObject& o = w.rt().createObject("QK_EmailManager");
    // Added directly rather than through place(), which would assign EmailNum.
    o.addComponent<EmailManager>();
    hostAnswers(kEmail, "5566");
    EXPECT_TRUE(o.activeSelf());
    // Registration itself logs nothing without a label, so the one line belongs to the answer.
    ASSERT_EQ(w.log->lines().size(), 1u);
    EXPECT_NE(w.logLines()[0].find("EmailNum is not assigned"), std::string::npos)
        << w.logLines()[0];
}

// Pages and a failing host
// ----------------------------------------------------------------------------

TEST_F(ServiceEntries, APressOpensThePageAtOnceAndTheReleaseAddsNothing) {
    // Fixed before the layer and its elements are made, so the points pressed below do not depend
    // on a default screen size.
    ASSERT_TRUE(w.rt().setScreenSize(1280, 720));
    InterfaceLayer& layer = cargo_test::makeLayer(w.rt(), "Canvas", 0);
    SceneObject& more = cargo_test::makeElement(w.rt(), layer.object(), "QK_MoreGameManager",
                                                {100, 100}, {200, 80});
    more.addComponent<MoreGameManager>();
    SceneObject& policy =
        cargo_test::makeElement(w.rt(), layer.object(), "QK_PolicyManager", {400, 100}, {200, 80});
    policy.addComponent<PolicyManager>();
    w.frames(1);
    host->clearCalls();

    InterfaceEvents& events = InterfaceEvents::of(w.rt());
    for (auto [entry, method] : {std::pair{&more, "MoreGame"}, std::pair{&policy, "Policy"}}) {
        SCOPED_TRACE(method);
        // Drops the calls of the registration or of the previous button, leaving this press's call
        // alone in the list.
        host->clearCalls();
        // Press and release share this point, so together they form a full click. That is the case
        // in which an entry that also reacted to clicks would open its page twice.
        const glm::vec2 centre = screenRectOf(*entry)->center();
        events.press(InterfaceEvents::kMousePointer, centre);
        // Checked before the release, which is what proves that the press alone opens the page.
        ASSERT_EQ(host->methods(), Lines{method});
        // Unlike a registration, a page call carries no arguments.
        EXPECT_TRUE(host->calls()[0].args.empty());
        events.release(InterfaceEvents::kMousePointer, centre);
        EXPECT_EQ(host->calls().size(), 1u);
    }
}

TEST_F(ServiceEntries, PagesOpenByNameAsABindingWould) {
    SceneObject& more = place(kMoreGame);
    SceneObject& policy = place(kPolicy);
    // Placing the two entries has already sent SetMoreGame and SetPolicy; without this they would
    // head the list compared below.
    host->clearCalls();
    EXPECT_EQ(w.rt().sendMessage(more, "MoreGame"), 1);
    EXPECT_EQ(w.rt().sendMessage(policy, "Policy"), 1);
    EXPECT_EQ(host->methods(), (Lines{"MoreGame", "Policy"}));
}

TEST_F(ServiceEntries, AFailingHostIsLoggedWithEachEntrysSuffixAndPlayGoesOn) {
    // Set before anything is placed, since the first three cases expect the failure during
    // registration itself.
    host->setAllImplemented(false);
    struct Case {
        const char* what;
        std::function<void()> act;
        std::string line;
    };
    // The order matters: the two page cases look up objects that the registration cases placed
    // earlier, so they cannot run first or alone.
    const std::vector<Case> cases = {
        // The e-mail label logs the empty-argument suffix although three arguments go out.
        {"e-mail registration", [&] { place(kEmail); }, "接口：SetEmail()没有实现"},
        {"more-games registration", [&] { place(kMoreGame); },
         "接口：SetMoreGame(String GameObjectName,String Method,String CallbackValue)没有实现"},
        {"privacy-policy registration", [&] { place(kPolicy); },
         "接口：SetPolicy(String GameObjectName,String Method,String CallbackValue)没有实现"},
        {"more-games page",
         [&] {
             // The lookup is by active name, so it also depends on the failed registration having
             // left the entry active.
             w.rt().findActive("QK_MoreGameManager")->getComponent<MoreGameManager>()->MoreGame();
         },
         "接口：MoreGame()没有实现"},
        {"privacy-policy page",
         [&] { w.rt().findActive("QK_PolicyManager")->getComponent<PolicyManager>()->Policy(); },
         "接口：Policy()没有实现"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        w.log->clear();
        c.act();
        // Compares the whole log, so a failing call must write exactly one line and nothing beside
        // it.
        EXPECT_EQ(w.logLines(), Lines{c.line});
    }
    // The entries stay as placed.
    w.frames(1);
    for (const char* name : {"QK_EmailManager", "QK_MoreGameManager", "QK_PolicyManager"})
        EXPECT_NE(w.rt().findActive(name), nullptr) << name;
}

// Editor resets
// -------------------------------------------------------------------------------------

TEST_F(ServiceEntries, TheButtonResetsNameTheObjectAndWriteTheFirstActiveText) {
    struct Case {
        const char* what;
        std::function<void(SceneObject&)> add;
        const char* objectName;
        const char* ready;
        const char* renamed;
        const char* captionLine;
        const char* caption;
    };
    // addComponentAsInEditor runs the component's reset as part of adding it; a plain addComponent
    // does not, as the e-mail test that calls editorReset() itself shows.
    const Case kinds[] = {
        {"more games", [](SceneObject& o) { o.addComponentAsInEditor<MoreGameManager>(); },
         "QK_MoreGameManager", "更多精彩检测器已就绪", "更多精彩管理器名字已重置",
         "更多精彩按钮文案已重置为“更多精彩”", "更多精彩"},
        {"privacy policy", [](SceneObject& o) { o.addComponentAsInEditor<PolicyManager>(); },
         "QK_PolicyManager", "隐私政策检测器已就绪", "隐私政策管理器名字已重置",
         "隐私政策按钮文案已重置为“隐私政策”", "隐私政策"},
    };
    for (const Case& k : kinds) {
        SCOPED_TRACE(k.what);
        {
            // Another name, a text on an inactive child and one on a later active child.
            SceneObject& o = w.rt().createObject("Button");
            // Created before the active caption, so a search that did not skip inactive objects
            // would pick this one and fail the checks below.
            SceneObject& hidden = w.rt().createObject("Hidden", &o);
            hidden.setActive(false);
            hidden.addComponent<TextLabel>().text = "old";
            SceneObject& caption = w.rt().createObject("Caption", &o);
            auto& shown = caption.addComponent<TextLabel>();
            shown.text = "old";
            // An arbitrary size that would reveal a reset that also styled the text.
            shown.fontSize = 33;
            w.log->clear();
            k.add(o);
            EXPECT_EQ(o.name(), k.objectName);
            // The order is part of the check: ready first, then the rename, then the caption.
            EXPECT_EQ(w.logLines(), (Lines{k.ready, k.renamed, k.captionLine}));
            EXPECT_EQ(shown.text, k.caption);
            EXPECT_EQ(shown.fontSize, 33);  // no styling beyond the text
            EXPECT_EQ(hidden.getComponent<TextLabel>()->text, "old");
            w.rt().destroy(o);
        }
        {
            // Already named, and no text at all: only the ready line.
            SceneObject& o = w.rt().createObject(k.objectName);
            w.log->clear();
            k.add(o);
            // The rename and caption lines report actual changes, so neither appears when the name
            // already fits and there is no text to write.
            EXPECT_EQ(w.logLines(), Lines{k.ready});
            w.rt().destroy(o);
        }
        w.frames(1);
    }
}

TEST_F(ServiceEntries, TheEmailResetPlacesTheLabelAtTheUpperLeftAndStylesItsText) {
    SceneObject& parent = w.rt().createObject("Canvas");
    parent.addComponent<RectLayout>();
    // No RectLayout is added here by the test, though the reset needs one to place the label; the
    // check for it below must still find one.
    SceneObject& o = w.rt().createObject("Label", &parent);
    SceneObject& hidden = w.rt().createObject("Hidden", &o);
    hidden.setActive(false);
    hidden.addComponent<TextLabel>();
    SceneObject& textObject = w.rt().createObject("Text", &o);
    auto& text = textObject.addComponent<TextLabel>();
    w.log->clear();

    auto& e = o.addComponentAsInEditor<EmailManager>();
    EXPECT_EQ(o.name(), "QK_EmailManager");
    EXPECT_EQ(w.logLines(), (Lines{"邮箱检测器已就绪", "邮箱管理器名字已重置"}));

    const RectLayout* layout = o.getComponent<RectLayout>();
    ASSERT_NE(layout, nullptr);
    // Both anchors sit at (0, 1), the parent's upper-left corner. With them equal and a zero size
    // the rectangle is a point, and the anchored position (5, -5) moves it 5 right and 5 down, as
    // y grows upward.
    EXPECT_EQ(layout->anchorMin, glm::vec2(0.0f, 1.0f));
    EXPECT_EQ(layout->anchorMax, glm::vec2(0.0f, 1.0f));
    EXPECT_EQ(layout->sizeDelta, glm::vec2(0.0f, 0.0f));
    EXPECT_EQ(layout->anchoredPosition, glm::vec2(5.0f, -5.0f));

    // The reset filled EmailNum itself, passing over the inactive child that comes first.
    ASSERT_EQ(e.EmailNum.get(), &text);
    // The label previews the default test value, the same 1234567890 that registration sends.
    EXPECT_EQ(text.text, "客服邮箱：1234567890" + kMail);
    EXPECT_EQ(text.color, glm::vec4(0.5f, 0.5f, 0.5f, 1.0f));
    EXPECT_TRUE(text.bold);
    EXPECT_EQ(text.alignment, TextAnchor::UpperLeft);
    EXPECT_EQ(text.horizontalOverflow, HorizontalOverflow::Overflow);
    EXPECT_EQ(text.verticalOverflow, VerticalOverflow::Overflow);
    EXPECT_EQ(text.fontSize, 20);
    ASSERT_EQ(textObject.getComponents<Outline>().size(), 1u);
    // glm::vec4(1.0f) sets all four components, so this is opaque white.
    EXPECT_EQ(textObject.getComponent<Outline>()->color, glm::vec4(1.0f));
    EXPECT_EQ(textObject.getComponent<Outline>()->offset, glm::vec2(2.0f, 2.0f));
    EXPECT_EQ(hidden.getComponent<Outline>(), nullptr);
}

TEST_F(ServiceEntries, TheEmailResetKeepsAnOutlineAndALabelAlreadyChosen) {
    {
        // The label on the object itself, already outlined: the outline stays as it is.
        SceneObject& o = w.rt().createObject("QK_EmailManager");
        auto& text = o.addComponent<TextLabel>();
        auto& outline = o.addComponent<Outline>();
        // Blue, unlike the white the reset gives a new outline, so an overwritten colour would
        // show.
        outline.color = glm::vec4(0.0f, 0.0f, 1.0f, 1.0f);
        w.log->clear();
        o.addComponentAsInEditor<EmailManager>();
        EXPECT_EQ(w.logLines(), Lines{"邮箱检测器已就绪"});  // already named
        // The search for a label includes the object itself, not just its children. Keeping the
        // outline does not stop the text from being written.
        EXPECT_EQ(text.text, "客服邮箱：1234567890" + kMail);
        ASSERT_EQ(o.getComponents<Outline>().size(), 1u);
        EXPECT_EQ(outline.color, glm::vec4(0.0f, 0.0f, 1.0f, 1.0f));
    }
    {
        // A label the scene chose is left alone: no text, no style, no outline.
        SceneObject& o = w.rt().createObject("Other");
        auto& text = o.addComponent<TextLabel>();
        text.text = "kept";
        // A plain add, so no reset has run yet and the label can be chosen before editorReset() is
        // called below.
        auto& e = o.addComponent<EmailManager>();
        e.EmailNum = &text;
        e.editorReset();
        // A chosen label does not stop the rename; the two steps are independent.
        EXPECT_EQ(o.name(), "QK_EmailManager");
        EXPECT_EQ(text.text, "kept");
        EXPECT_FALSE(text.bold);
        EXPECT_EQ(o.getComponent<Outline>(), nullptr);
    }
}

TEST_F(ServiceEntries, TheEmailResetWithoutAnyTextSaysSo) {
    SceneObject& o = w.rt().createObject("QK_EmailManager");
    auto& e = o.addComponentAsInEditor<EmailManager>();
    EXPECT_FALSE(e.EmailNum);
    // The ready line and the missing-label line. There is no rename line because the object
    // already has its fixed name.
    ASSERT_EQ(w.logLines().size(), 2u);
    EXPECT_EQ(w.logLines()[0], "邮箱检测器已就绪");
    EXPECT_NE(w.logLines()[1].find("no text label"), std::string::npos) << w.logLines()[1];
}

// The mail suffix
// ------------------------------------------------------------------------------------

TEST(MailSuffix, TakesAnAtSignAndADomainAndRefusesAnythingElse) {
    // The suffix is set through static calls but belongs to the current runtime, so a world must
    // exist first; its log also receives the refusals.
    TestWorld w;
    compliance::registerComplianceClasses();
    EXPECT_EQ(EmailManager::mailSuffix(), "@service.example.com");
    // Something other than the default is set first, so the loop can tell a refusal that keeps the
    // current suffix from one that falls back to the default.
    ASSERT_TRUE(EmailManager::setMailSuffix("@help.example-games.org"));
    EXPECT_EQ(EmailManager::labelText("5566"), "客服邮箱：5566@help.example-games.org");

    // Covers nothing at all, an at sign without a domain, a domain without the at sign, empty
    // parts between, before and after dots, inner and leading spaces, a second at sign and a
    // trailing line feed.
    for (const char* bad :
         {"", "@", "help.example.org", "@a..b", "@.a", "@a.", "@a b", "@x@y", " @x", "@x\n"}) {
        SCOPED_TRACE(std::string("\"") + bad + "\"");
        w.log->clear();
        EXPECT_FALSE(EmailManager::setMailSuffix(bad));
        EXPECT_EQ(EmailManager::mailSuffix(), "@help.example-games.org");
        ASSERT_EQ(w.log->lines().size(), 1u);
        EXPECT_NE(w.logLines()[0].find("mail suffix"), std::string::npos) << w.logLines()[0];
    }
}

TEST(MailSuffix, EachRuntimeStartsFromTheDefault) {
    compliance::registerComplianceClasses();
    {
        // The inner scope ends this runtime before the second one begins, so a suffix that
        // outlived it would be seen below.
        TestWorld first;
        ASSERT_TRUE(EmailManager::setMailSuffix("@help.example.org"));
    }
    TestWorld second;
    EXPECT_EQ(EmailManager::mailSuffix(), EmailManager::kDefaultMailSuffix);
}

// The video icon hook
// --------------------------------------------------------------------------------

namespace {

class VideoIcons : public ::testing::Test {
protected:
    VideoIcons() { compliance::registerComplianceClasses(); }

    /// An instance on its own object with one icon child, placed as the editor would.
    PlayVideoIcon& addIcon(const std::string& name) {
        SceneObject& o = w.rt().createObject(name);
        // The child must exist before the component is added, because the reset takes the object's
        // first child as the icon. The reset also renames the object, so `name` survives in the
        // child's name alone.
        w.rt().createObject(name + "Icon", &o);
        return o.addComponentAsInEditor<PlayVideoIcon>();
    }
    // Reads the icon's own active flag; _chi must be set, which addIcon ensures.
    static bool shown(const PlayVideoIcon& v) { return v._chi->activeSelf(); }

    TestWorld w;
};

}  // namespace

TEST_F(VideoIcons, TheResetNamesTheObjectQuietlyAndTakesItsFirstChild) {
    SceneObject& o = w.rt().createObject("Icons");
    SceneObject& first = w.rt().createObject("First", &o);
    w.rt().createObject("Second", &o);
    auto& v = o.addComponentAsInEditor<PlayVideoIcon>();
    EXPECT_EQ(o.name(), "QK_PlayVideoIconManager");
    EXPECT_EQ(v._chi.get(), &first);
    // Unlike the resets of the other entries, this one renames without writing a ready or rename
    // line.
    EXPECT_TRUE(w.logLines().empty());

    SceneObject& bare = w.rt().createObject("QK_PlayVideoIconManager");
    // An object without children leaves _chi empty, and the reset does not complain.
    EXPECT_FALSE(bare.addComponentAsInEditor<PlayVideoIcon>()._chi);
}

TEST_F(VideoIcons, IconsStartHiddenAndFollowEveryCallWhileEnabled) {
    // No instance at all: nothing happens.
    PlayVideoIcon::ShowVideoIcon(true);
    EXPECT_TRUE(PlayVideoIcon::ShowPlayerVideoIcon.empty());

    PlayVideoIcon& a = addIcon("A");
    PlayVideoIcon& b = addIcon("B");
    PlayVideoIcon& c = addIcon("C");
    EXPECT_TRUE(shown(a));  // hidden only from the start on
    // The first frame runs the starts, and those hide the icons.
    w.frames(1);
    EXPECT_FALSE(shown(a) || shown(b) || shown(c));
    // One handler per enabled instance; the list is shared by the whole class.
    EXPECT_EQ(PlayVideoIcon::ShowPlayerVideoIcon.size(), 3u);

    PlayVideoIcon::ShowVideoIcon(true);
    EXPECT_TRUE(shown(a) && shown(b) && shown(c));

    // A disabled instance keeps its icon as it was, and keeps it when enabled again.
    b.setEnabled(false);
    EXPECT_EQ(PlayVideoIcon::ShowPlayerVideoIcon.size(), 2u);
    // Reaches a and c but not b, whose handler left the list when it was disabled.
    PlayVideoIcon::ShowVideoIcon(false);
    EXPECT_FALSE(shown(a));
    EXPECT_TRUE(shown(b));
    EXPECT_FALSE(shown(c));
    b.setEnabled(true);
    // The icon would be hidden here if enabling ran the start step again; it adds the handler back
    // and nothing more.
    EXPECT_TRUE(shown(b));
    EXPECT_EQ(PlayVideoIcon::ShowPlayerVideoIcon.size(), 3u);

    // Disabling removes that instance's handler only, and the one left answers once.
    a.object().setActive(false);
    c.setEnabled(false);
    EXPECT_EQ(PlayVideoIcon::ShowPlayerVideoIcon.size(), 1u);
    // b is switched off and on again to show that the remaining handler is its own, while a and c
    // stay hidden through both calls.
    PlayVideoIcon::ShowVideoIcon(false);
    EXPECT_FALSE(shown(b));
    PlayVideoIcon::ShowVideoIcon(true);
    EXPECT_TRUE(shown(b));
    EXPECT_FALSE(shown(a) || shown(c));

    // The class-level call by name, as a binding reaches it.
    EXPECT_EQ(w.rt().callMethod(b, "ShowVideoIcon", "false"), CallStatus::Done);
    EXPECT_FALSE(shown(b));
}

TEST_F(VideoIcons, ADestroyedInstanceTakesItsHandlerWithIt) {
    PlayVideoIcon& a = addIcon("A");
    PlayVideoIcon& b = addIcon("B");
    w.frames(1);
    w.rt().destroy(a.object());
    w.frames(1);
    // A handler left behind would still point at the destroyed instance when the next call goes
    // through the list.
    ASSERT_EQ(PlayVideoIcon::ShowPlayerVideoIcon.size(), 1u);
    PlayVideoIcon::ShowVideoIcon(true);
    EXPECT_TRUE(shown(b));
}

TEST_F(VideoIcons, EachRuntimeStartsWithoutHandlers) {
    addIcon("A");
    // Already filled without a frame, since the handler is added on enabling and not at the start.
    // This also keeps the final check from passing on a list that was never used.
    ASSERT_FALSE(PlayVideoIcon::ShowPlayerVideoIcon.empty());
    // Ends the fixture's runtime early so that `next` follows it rather than living beside it;
    // w.rt() must not be used after this.
    w.runtime.reset();
    TestWorld next;
    EXPECT_TRUE(PlayVideoIcon::ShowPlayerVideoIcon.empty());
}

TEST_F(VideoIcons, AnInstanceWithoutItsIconReportsIt) {
    SceneObject& o = w.rt().createObject("QK_PlayVideoIconManager");
    // A plain add skips the reset that would look for a child, so _chi stays empty.
    o.addComponent<PlayVideoIcon>();
    w.frames(1);  // the start has no icon to hide
    // One line in all: enabling without an icon is silent, and the start reports the missing one
    // instead of dereferencing it.
    ASSERT_EQ(w.log->lines().size(), 1u);
    EXPECT_NE(w.logLines()[0].find("_chi is not assigned"), std::string::npos) << w.logLines()[0];
}
