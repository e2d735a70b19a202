// Asking friends for help: the help picture (the four photos with their
// credits, the letters placed so far, the logo, a question and a link) is
// composed on the live screen, captured and undone within one touch, then
// mailed or posted to Facebook.
#include "content/lang.h"
#include "game/question_screen.h"
#include "game/screen_features.h"
#include "game/top_bar.h"
#include "platform/stage/alert.h"
#include "platform/stage/capture.h"
#include "social/sharing.h"
#include "storage/db.h"
#include "storage/options.h"
#include "ui/place.h"
#include "ui/shaded_text.h"
#include "ui/text_layout.h"
#include "ui/widgets.h"

namespace orv {

namespace {

constexpr float kButtonY = 216; // on the seam between the two rows of photos
constexpr float kButtonW = 41, kButtonH = 58;
constexpr int kJpegQuality = 90;
constexpr const char* kFbConfirmedFlag = "facebookhintbuttonpressed";
constexpr RgbColor kPictureText{122, 46, 0}; // the logo's outline

// Removes every occurrence. The search resumes where the text was cut, so a prefix that directly
// follows is found too; one with "https" does not match and stays.
std::string withoutHttp(std::string text) {
    const std::string http = "http://";
    for (size_t at = text.find(http); at != std::string::npos; at = text.find(http, at))
        text.erase(at, http.size());
    return text;
}

// A wrapped text centred on (cx, y), each copy squeezed into the box when
// one is given. The picture's background is light orange, on which white
// does not read: the text is the logo's dark brown over a faint white copy
// 2 units lower.
void captionOnPicture(Group& overlay, const std::string& text, WrapStyle style, float y,
                      std::optional<float> maxHeight) {
    style.color = kPictureText;
    const auto caption =
        shadedWrappedText(overlay, text, style, {.dy = 2, .alpha = 0.6f, .color = {255, 255, 255}});
    // x is set but y is added to, because the shade's 2-unit drop is already in its own y and
    // assigning would lose it.
    for (const auto& part : {caption.shade, caption.txt}) {
        if (!part) return;
        if (maxHeight) scaleToBox(part.get(), style.maxWidth, maxHeight);
        part->x = cx;
        part->y += y;
    }
}

std::string askingText(const Lang& lang) {
    return lang.get("screenshot_whatword") + " " + lang.get("screenshot_wantmore");
}

} // namespace

// The service name picks both the picture file and the branch taken in sharePic. The caller sets
// x.
std::shared_ptr<ShareButton> HintRow::createHintShaerBtn(const std::string& service) {
    auto b = std::make_shared<ShareButton>();
    b->service = service;
    b->img =
        placeImage(*b, "images/hintshare_" + service + ".png", kButtonW, kButtonH, {.name = "img"});
    b->y = kButtonY;
    // The row owns the button and the button its listener, so a strong pointer to the row would
    // keep all three alive for good.
    std::weak_ptr<HintRow> weakRow = std::static_pointer_cast<HintRow>(shared_from_this());
    ShareButton* self = b.get();
    b->setTouchListener([weakRow, self](const TouchEvent& e) {
        return touchPop(
            e, *self, self->press, 2,
            [weakRow, service = self->service] {
                if (auto row = weakRow.lock(); row && !row->isRemoved()) row->sharePic(service);
            },
            true);
    });
    return b;
}

// Only the ways of asking that can work on this machine are offered.
void HintRow::createShareButtons() {
    // Without features no button is made here, so no tap leads to sharePic, which uses features
    // unchecked.
    if (!features) return;
    const Sharing& sharing = features->social.sharing;
    if (sharing.canPostToFacebook()) {
        // Half a button in from the edge: the Facebook button is flush with the left side of the
        // screen, the email button with the right.
        fbBtn = place(*this, createHintShaerBtn("facebook"), {.name = "fbBtn", .x = kButtonW / 2});
    }
    if (sharing.canSendEmail()) {
        emailBtn =
            place(*this, createHintShaerBtn("email"), {.name = "emailBtn", .x = sw - kButtonW / 2});
    }
}

// The screen is put back before any branch, so an early return can't leave it changed and the
// alert opens over the normal screen. Any service other than "email" goes to Facebook, which asks
// for confirmation until the flag is stored.
void HintRow::sharePic(const std::string& service) {
    prepareScreenShot();
    takeScreenShot();
    restoreScreenShot();
    if (service == "email") {
        shareOnEmail();
        return;
    }
    if (features->db.isUnlocked(kFbConfirmedFlag)) {
        shareOnFb();
        return;
    }
    const Lang& lang = features->lang;
    // The answer may come after the row is gone. The confirmation is stored even then, but posting
    // needs the row; store is a plain pointer, so the database must outlive the alert.
    std::weak_ptr<HintRow> weak = std::static_pointer_cast<HintRow>(shared_from_this());
    showAlert(lang.get("fbhint_headline"), lang.get("fbhint_text"),
              {lang.get("fbhint_cancel"), lang.get("fbhint_ok")},
              AlertRoles{ConfirmButton{2}, DismissButton{1}},
              [weak, store = &features->db](const AlertEvent& ev) {
                  // Buttons count from 1: 1 is cancel, 2 is ok.
                  if (ev.action != "clicked" || ev.index != 2) return;
                  store->unlock(kFbConfirmedFlag);
                  if (auto row = weak.lock(); row && !row->isRemoved()) row->shareOnFb();
              });
}

// Saves each value just before changing it; restoreScreenShot must follow, or the bar, this row
// and the keyboard stay invisible.
void HintRow::prepareScreenShot() {
    auto q = owner.lock();
    if (!q || q->isRemoved()) return;
    if (sg) sg->removeSelf();
    sg = newGroup(nullptr); // above everything on the screen
    sg->name = "helpPicture";

    // What the picture changes, to be put back exactly as it was.
    ShotState s;
    auto bar = topBar(features->layers);
    // A missing object is skipped, and its saved value keeps its default.
    const auto hide = [](DisplayObject* o, float& saved) {
        if (!o) return;
        saved = o->alpha;
        o->alpha = 0;
    };
    hide(bar.get(), s.barAlpha);
    hide(this, s.rowAlpha);
    hide(q->kb.get(), s.keyboardAlpha);
    if (q->imgG) hide(q->imgG->lvl.get(), s.badgeAlpha);
    // The answer row moves from 388 down to 444, into the hidden keyboard's space, which leaves
    // room for the question at 394.
    if (q->wc) {
        s.answerY = q->wc->y;
        q->wc->y = 444;
    }
    if (q->imgG) {
        s.photosY = q->imgG->y;
        q->imgG->y = s.photosY + 6;
        // The saved rotations and caption alphas are indexed by photo, so ShotState needs room for
        // as many as imgs holds. Photos are straightened and their credits made visible.
        for (size_t i = 0; i < q->imgG->imgs.size(); ++i) {
            const auto& p = q->imgG->imgs[i];
            if (!p) continue;
            s.rotation[i] = p->rotation;
            p->rotation = 0;
            if (p->info) {
                s.captionAlpha[i] = p->info->alpha;
                p->info->alpha = 1;
            }
        }
    }
    // Set only now that everything is saved; its presence tells restoreScreenShot that there is
    // something to undo.
    shot = s;

    const Lang& lang = features->lang;
    const Place logoAt{.name = "logo", .x = cx, .y = 36};
    // A language without a logo picture of its own gets the English one.
    if (!placeImage(*sg, "images/bar_logo_" + lang.language + ".png", sw, 60, logoAt))
        placeImage(*sg, "images/bar_logo_en.png", sw, 60, logoAt);

    WrapStyle question;
    question.font = features->rules.appFont;
    question.size = 32;
    question.maxWidth = 280;
    question.pitch = 32;
    captionOnPicture(*sg, lang.get("screenshot_whatword"), question, 394, std::nullopt);

    WrapStyle message;
    message.font = features->rules.appFont;
    message.size = 18;
    message.maxWidth = 280;
    message.pitch = 26;
    // The prefix is cut after replaceMessage has run, so a link it puts in is shortened as well.
    const std::string link =
        features->social.sharing.replaceMessage(lang.get("screenshot_wantmore"));
    // The message varies in length, so its height is capped at 80, about three lines at this
    // pitch.
    captionOnPicture(*sg, withoutHttp(link), message, 510, 80.0f);
}

void HintRow::takeScreenShot() {
    // Both ways of sharing attach the file by this name and directory, so all three calls must
    // agree.
    captureScreen(shareFileName, shareDir, kJpegQuality);
}

// Does nothing beyond removing the overlay when no state was saved.
void HintRow::restoreScreenShot() {
    if (sg) sg->removeSelf();
    sg.reset();
    if (!shot) return;
    // Copied and cleared first, so a second call can't write old values over newer ones.
    const ShotState s = *shot;
    shot.reset();
    auto q = owner.lock();
    if (auto bar = topBar(features->layers)) bar->alpha = s.barAlpha;
    alpha = s.rowAlpha;
    // The bar and this row are already back by now, as they can be restored without the question.
    if (!q) return;
    if (q->kb) q->kb->alpha = s.keyboardAlpha;
    if (q->wc) q->wc->y = s.answerY;
    if (!q->imgG) return;
    if (q->imgG->lvl) q->imgG->lvl->alpha = s.badgeAlpha;
    q->imgG->y = s.photosY;
    for (size_t i = 0; i < q->imgG->imgs.size(); ++i) {
        const auto& p = q->imgG->imgs[i];
        if (!p) continue;
        p->rotation = s.rotation[i];
        if (p->info) p->info->alpha = s.captionAlpha[i];
    }
}

void HintRow::shareOnEmail() {
    if (!features) return;
    Sharing& sharing = features->social.sharing;
    sharing.sendEmail(sharing.replaceMessageAHref(askingText(features->lang)),
                      sharing.replaceMessage(features->lang.get("screenshot_emailsubject")),
                      shareFileName, shareDir);
}

// May run long after the capture, once the alert is answered; it posts the file written then.
// Unlike the caption in the picture, this text keeps its link prefixes.
void HintRow::shareOnFb() {
    if (!features) return;
    Sharing& sharing = features->social.sharing;
    sharing.postToFacebook(sharing.replaceMessage(askingText(features->lang)), shareFileName,
                           shareDir);
}

} // namespace orv
