/*
 * Turns the desktop host's state into a flat list of boxes and texts, and a press on that picture
 * back into an action on the host. Drawing and hit testing take their rectangles from the same
 * layout functions, so a control is pressed where it is drawn as long as both get the same screen
 * size. Items are written back to front: card, real-name question, traffic list. The state lives
 * in the host and the reused items in the caller's overlay; nothing is kept here between calls.
 */
#include "app/desktop/desktop_host_overlay.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <string>
#include <string_view>

namespace app {

namespace {

using platform::Rect;
using platform::TextAnchor;
using Item = render::OverlayItem;

constexpr glm::vec4 kDim{0.0f, 0.0f, 0.0f, 0.6f};
constexpr glm::vec4 kCard{0.93f, 0.93f, 0.93f, 1.0f};
constexpr glm::vec4 kBanner{0.9f, 0.35f, 0.05f, 1.0f};
constexpr glm::vec4 kInk{0.05f, 0.05f, 0.05f, 1.0f};
constexpr glm::vec4 kWhite{1.0f, 1.0f, 1.0f, 1.0f};
constexpr glm::vec4 kControl{0.2f, 0.45f, 0.9f, 1.0f};
constexpr glm::vec4 kControlOff{0.55f, 0.55f, 0.55f, 1.0f};

/// Layout units are those of a 1280 x 720 screen, scaled to fit.
float unit(glm::vec2 screen) {
    // The smaller ratio wins so the layout fits both ways: 1920 x 1080 gives 1.5, 1024 x 768 gives
    // min(0.8, 1.07) = 0.8. The floor keeps it from vanishing on a tiny or zero-sized screen.
    return std::max(0.25f, std::min(screen.x / 1280.0f, screen.y / 720.0f));
}

Rect centred(glm::vec2 screen, glm::vec2 size) {
    return Rect{(screen - size) * 0.5f, size};
}

struct MomentLayout {
    Rect card, banner, close;
};
MomentLayout momentLayout(glm::vec2 screen) {
    const float u = unit(screen);
    MomentLayout l;
    l.card = centred(screen, glm::vec2(720, 420) * u);
    l.banner = Rect{l.card.min, glm::vec2(l.card.size.x, 72 * u)};
    // 188 is the width of 176 plus a margin of 12; 12 + 48 + 12 fills the banner's 72. At 1280 x
    // 720 the card starts at (280, 150) and the button at (812, 162).
    l.close = Rect{l.card.min + glm::vec2(l.card.size.x - 188 * u, 12 * u), glm::vec2(176, 48) * u};
    return l;
}

struct DialogLayout {
    Rect box;
    std::array<Rect, 3> choices;  ///< adult, minor, unregistered
};
DialogLayout dialogLayout(glm::vec2 screen) {
    const float u = unit(screen);
    DialogLayout l;
    l.box = centred(screen, glm::vec2(600, 300) * u);
    const glm::vec2 size = glm::vec2(168, 64) * u;
    // A step of 192 is a button of 168 plus a gap of 24: lefts at 24, 216 and 408, the last ending
    // at 576, 24 short of the box's edge.
    for (int i = 0; i < 3; ++i)
        l.choices[static_cast<std::size_t>(i)] =
            Rect{l.box.min + glm::vec2((24 + i * 192) * u, 200 * u), size};
    return l;
}

/// Writes items into an overlay kept from frame to frame: an item already there is overwritten
/// (its text keeps its storage), so a card that stays on screen is laid out again without heap
/// work. Items left over from a longer overlay are dropped by finish().
class Writer {
public:
    explicit Writer(render::Overlay& out) : out_(out) {}
    // The reference lasts only until the following next(), which may grow the vector and move its
    // items.
    Item& next() {
        if (used_ == out_.size()) out_.emplace_back();
        return out_[used_++];
    }
    void finish() { out_.resize(used_); }

private:
    render::Overlay& out_;
    std::size_t used_ = 0;
};

void box(Writer& out, Rect r, glm::vec4 c) {
    Item& i = out.next();
    i.kind = Item::Kind::Box;
    i.rect = r;
    i.color = c;
    i.text.clear();
}

// Sets the style fields on each call, defaults included, because a reused item may still carry
// another text's bold or wrap.
void text(Writer& out, Rect r, std::string_view t, int pixels, glm::vec4 c,
          TextAnchor a = TextAnchor::MiddleCenter, bool bold = false, bool wrap = true) {
    Item& i = out.next();
    i.kind = Item::Kind::Text;
    i.rect = r;
    i.text.assign(t);
    i.pixelSize = std::max(1, pixels);
    i.color = c;
    i.alignment = a;
    i.bold = bold;
    i.wrap = wrap;
}

bool inside(const Rect& r, glm::vec2 p) {
    return p.x >= r.min.x && p.y >= r.min.y && p.x <= r.max().x && p.y <= r.max().y;
}

int px(float u, float size) {
    return static_cast<int>(std::lround(size * u));
}

// Precondition: host.current() is set, which fillHostOverlay() checks before the call.
void momentCard(Writer& out, const DesktopHost& host, glm::vec2 screen) {
    const DesktopHost::Moment& m = *host.current();
    const float u = unit(screen);
    const MomentLayout l = momentLayout(screen);
    const bool video = m.kind == DesktopHost::Moment::Kind::Video;
    box(out, Rect{{0, 0}, screen}, kDim);
    box(out, l.card, kCard);
    box(out, l.banner, kBanner);
    text(out, Rect{l.banner.min + glm::vec2(24 * u, 0), glm::vec2(400 * u, l.banner.size.y)},
         video ? "测试激励视频" : "测试广告", px(u, 34), kWhite, TextAnchor::MiddleLeft, true);
    const bool usable = host.canClose();
    box(out, l.close, usable ? kControl : kControlOff);
    // A video keeps one label, which says that closing gives no reward. An ad counts down in whole
    // seconds, rounded up, so 0.4 s left reads 1; once it can be closed the plain label stands.
    char closeText[48] = "关闭";
    if (video)
        std::snprintf(closeText, sizeof closeText, "关闭（无奖励）");
    else if (!usable)
        std::snprintf(closeText, sizeof closeText, "关闭 (%d)",
                      static_cast<int>(std::ceil(DesktopHost::kAdCloseDelay - m.shownSeconds)));
    text(out, l.close, closeText, px(u, 22), kWhite);
    const Rect body{l.card.min + glm::vec2(0, l.banner.size.y),
                    l.card.size - glm::vec2(0, l.banner.size.y)};
    text(out, Rect{body.min, glm::vec2(body.size.x, body.size.y * 0.5f)}, m.method, px(u, 44), kInk,
         TextAnchor::MiddleCenter, true);
    char line[128] = "";
    std::size_t used = 0;
    if (video) {
        // Rounds up, but takes off 1e-6 first so that float noise does not add a second: 3.0000001
        // left shows 3, and so does 2.5.
        const int left = static_cast<int>(std::ceil(host.videoSecondsLeft() - 1e-6));
        // snprintf returns the length it wanted, or a negative number on failure; the clamp here
        // and the size test below keep the second write inside the buffer.
        used += static_cast<std::size_t>(
            std::max(0, std::snprintf(line, sizeof line, "%d 秒后获得奖励", left)));
    }
    if (host.waiting() > 0 && used < sizeof line)
        std::snprintf(line + used, sizeof line - used, "%s还有 %d 个广告在等待", used ? "　" : "",
                      static_cast<int>(host.waiting()));
    text(out,
         Rect{body.min + glm::vec2(0, body.size.y * 0.5f),
              glm::vec2(body.size.x, body.size.y * 0.35f)},
         line, px(u, 28), kInk);
}

void realNameDialog(Writer& out, glm::vec2 screen) {
    const float u = unit(screen);
    const DialogLayout l = dialogLayout(screen);
    box(out, Rect{{0, 0}, screen}, kDim);
    box(out, l.box, kCard);
    box(out, Rect{l.box.min, glm::vec2(l.box.size.x, 64 * u)}, kBanner);
    text(out, Rect{l.box.min, glm::vec2(l.box.size.x, 64 * u)}, "实名认证（测试）", px(u, 30),
         kWhite, TextAnchor::MiddleCenter, true);
    text(out, Rect{l.box.min + glm::vec2(0, 80 * u), glm::vec2(l.box.size.x, 100 * u)},
         "RealName：这位玩家是？", px(u, 28), kInk);
    // The order must match the actions array in hostOverlayPress(), since both index the same
    // choices.
    const std::array<const char*, 3> labels = {"成年人", "未成年人", "未实名"};
    for (std::size_t i = 0; i < 3; ++i) {
        box(out, l.choices[i], kControl);
        text(out, l.choices[i], labels[i], px(u, 26), kWhite);
    }
}

void trafficList(Writer& out, const DesktopHost& host, glm::vec2 screen) {
    const float u = unit(screen);
    const int pixels = std::max(10, px(u, 16));
    const float lineHeight = static_cast<float>(pixels) * 1.35f;
    const Rect panel{{8 * u, 8 * u}, screen - glm::vec2(16 * u)};
    box(out, panel, glm::vec4(0, 0, 0, 0.75f));
    text(out, Rect{panel.min + glm::vec2(8 * u, 4 * u), glm::vec2(panel.size.x, lineHeight)},
         "F2 宿主调用", pixels, kBanner, TextAnchor::UpperLeft, true);
    const auto& lines = host.traffic();
    // Whole lines that fit under the heading. At 1280 x 720: (704 - 21.6 - 8) / 21.6 = 31.2, so
    // 31. The clamp comes before the cast because converting a negative float to an unsigned type
    // is undefined.
    const std::size_t room =
        static_cast<std::size_t>(std::max(0.0f, (panel.size.y - lineHeight - 8 * u) / lineHeight));
    // Shows the tail of the list: 40 entries with room for 31 start at index 9. The comparison
    // keeps the unsigned subtraction from wrapping.
    const std::size_t first = lines.size() > room ? lines.size() - room : 0;
    float y = panel.min.y + 4 * u + lineHeight;
    for (std::size_t i = first; i < lines.size(); ++i, y += lineHeight) {
        // A prefix test: searching back from position 0 can match only at the start.
        const bool unanswered = lines[i].outcome.rfind("unanswered", 0) == 0;
        // One line each; a long one runs off the screen's edge.
        text(out, Rect{{panel.min.x + 8 * u, y}, glm::vec2(panel.size.x - 16 * u, lineHeight)},
             lines[i].text(), pixels, unanswered ? glm::vec4(1.0f, 0.5f, 0.45f, 1.0f) : kWhite,
             TextAnchor::UpperLeft, false, false);
    }
}

}  // namespace

void fillHostOverlay(const DesktopHost& host, glm::vec2 screen, bool traffic,
                     render::Overlay& overlay) {
    Writer out(overlay);
    if (host.current()) momentCard(out, host, screen);
    if (host.realNameAsked()) realNameDialog(out, screen);
    if (traffic) trafficList(out, host, screen);
    // With no part shown this empties the overlay, so the last card does not linger.
    out.finish();
}

render::Overlay hostOverlay(const DesktopHost& host, glm::vec2 screen, bool traffic) {
    render::Overlay out;
    fillHostOverlay(host, screen, traffic, out);
    return out;
}

std::optional<HostOverlayAction> hostOverlayPress(const DesktopHost& host, glm::vec2 screen,
                                                  glm::vec2 point) {
    if (!host.overlayShown()) return std::nullopt;
    if (host.realNameAsked()) {  // drawn over any card, so it answers first
        const DialogLayout l = dialogLayout(screen);
        const std::array<HostOverlayAction, 3> actions = {
            HostOverlayAction::Adult, HostOverlayAction::Minor, HostOverlayAction::Unregistered};
        for (std::size_t i = 0; i < 3; ++i)
            if (inside(l.choices[i], point)) return actions[i];
        // A press beside the buttons ends here, so a close control lying under the question cannot
        // be hit.
        return HostOverlayAction::None;
    }
    if (host.canClose() && inside(momentLayout(screen).close, point))
        return HostOverlayAction::Close;
    return HostOverlayAction::None;
}

void applyHostOverlayAction(DesktopHost& host, HostOverlayAction action) {
    switch (action) {
        case HostOverlayAction::None:
            break;
        // The result of close() is dropped: hostOverlayPress() and the Escape key both ask
        // canClose() before choosing this action.
        case HostOverlayAction::Close:
            (void)host.close();
            break;
        case HostOverlayAction::Adult:
            host.answerRealName(PlayerKind::Adult);
            break;
        case HostOverlayAction::Minor:
            host.answerRealName(PlayerKind::Minor);
            break;
        case HostOverlayAction::Unregistered:
            host.answerRealName(PlayerKind::Unregistered);
            break;
    }
}

}  // namespace app
