// Sharing: the share texts, and each service's outcomes as the player meets
// them (statuses, events, callbacks).
#include "tests/play/social/social_fixture.h"

namespace orv::testing {
namespace {

using SharingTest = SocialTest;

// Gives the link options distinct addresses, so a placeholder filled from the wrong option shows
// up in the result. The same text goes through the plain and the HTML replacement, because the two
// differ in more than the link tags.
TEST_F(SharingTest, PlaceholdersAreFilledAtEveryPlaceAndValuesStayLiteral) {
    // Holds what a regex replacement ("$1", "\1"), a format call ("%s") or a second pass over the
    // result (XTITLEX) would alter. The "&" is there for the HTML version, which must turn it into
    // "&amp;".
    opts.appUrl = "https://g.test/a?b=$1&c=%s\\1XTITLEX";
    opts.appUrliOS = "https://i.test";
    opts.appUrlAndroid = "https://a.test";
    opts.smsAppUrliOS = "https://si.test";
    opts.smsAppUrlAndroid = "https://sa.test";
    opts.fbUrl = "https://f.test/XGENERALLINKX";
    opts.twitterUrl = "https://t.test";
    const std::string title = game().lang.get("title");
    // Does no escaping, so it serves only for addresses without "&". The XGENERALLINKX row
    // therefore spells out its HTML in full.
    auto a = [](const std::string& url) { return "<a href=\"" + url + "\">" + url + "</a>"; };

    struct Case {
        std::string text, plain, html;
    };
    // The SMS placeholders are filled in plain text only and stay as they are in HTML.
    // XTWITTERINKX, without the L, is a spelling of its own that must work as well. XITUNESLINKX
    // and XFBLINKIOSX both take appUrliOS.
    const std::vector<Case> cases = {
        {"XTITLEX and XTITLEX", title + " and " + title, title + " and " + title},
        {"XSMSLINKIOSX XSMSLINKANDROIDX", "https://si.test https://sa.test",
         "XSMSLINKIOSX XSMSLINKANDROIDX"},
        {"XTWITTERINKX|XTWITTERLINKX", "https://t.test|https://t.test",
         a("https://t.test") + "|" + a("https://t.test")},
        {"XITUNESLINKX XFBLINKIOSX XFBLINKANDROIDX", "https://i.test https://i.test https://a.test",
         a("https://i.test") + " " + a("https://i.test") + " " + a("https://a.test")},
        // Values holding "$1", "%s", a backslash or another placeholder's name go in as they are.
        {"XGENERALLINKX", opts.appUrl,
         "<a "
         "href=\"https://g.test/a?b=$1&amp;c=%s\\1XTITLEX\">https://g.test/"
         "a?b=$1&amp;c=%s\\1XTITLEX</a>"},
        {"XFBLINKX", "https://f.test/XGENERALLINKX", a("https://f.test/XGENERALLINKX")},
        {"no placeholders", "no placeholders", "no placeholders"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(sharing->replaceMessage(c.text), c.plain) << c.text;
        EXPECT_EQ(sharing->replaceMessageAHref(c.text), c.html) << c.text;
    }
    // No text: the tell-a-friend message, filled.
    EXPECT_EQ(sharing->replaceMessage(),
              sharing->replaceMessage(game().lang.get("tellafriendmessage")));
    // The comparison above would also hold if neither call filled anything. Finding the title
    // shows that the default message really went through the replacement.
    EXPECT_NE(sharing->replaceMessage().find(title), std::string::npos);
}

// Runs the same post without and with a picture. The file alone decides between "me/feed" and
// "me/photos"; login, message, events and statuses must be the same for both.
TEST_F(SharingTest, FacebookPostsToTheFeedOrThePhotosAndCallsBackOnceAnswered) {
    auto& fb = *recorders().facebook;
    // The file has to exist before the post, since a missing attachment makes postToFacebook
    // return false without a login.
    makePicture("shot.jpg");
    struct Case {
        std::optional<std::string> file;
        std::string path;
    };
    for (const auto& c : {Case{std::nullopt, "me/feed"}, Case{"shot.jpg", "me/photos"}}) {
        // Both passes use the same recorder, status log and trace. Without clearing them, the
        // second pass would find two logins and the events of the first.
        fb.requests.clear();
        fb.logins.clear();
        status.texts.clear();
        trace().clear();
        int granted = 0;
        ASSERT_TRUE(
            sharing->postToFacebook("Which word?", c.file, Dir::Temporary, [&] { ++granted; }));
        // The login is recorded before postToFacebook returns, while the request is looked for
        // only after the wait. The assertion also guards the index 0 used next.
        ASSERT_EQ(fb.logins.size(), 1u);
        EXPECT_EQ(fb.logins[0].appId, opts.fbAppId);
        EXPECT_EQ(fb.logins[0].permissions, std::vector<std::string>{"publish_stream"});
        EXPECT_EQ(granted, 0) << "nothing before the answer";
        // Lets the login and the request be answered. The callback count must go from 0 to 1 here
        // and not during the call itself.
        wait(100);
        ASSERT_EQ(fb.requests.size(), 1u) << c.path;
        EXPECT_EQ(fb.requests[0].path, c.path);
        EXPECT_EQ(fb.requests[0].method, "POST");
        EXPECT_EQ(fb.requests[0].params.at("message"), "Which word?");
        // A post without a file must carry an empty path, so that no picture from elsewhere slips
        // in.
        EXPECT_EQ(fb.requests[0].picture,
                  c.file ? pathFor(*c.file, Dir::Temporary) : std::filesystem::path{});
        EXPECT_EQ(granted, 1);
        // Compares the whole list, so a missing, repeated or misplaced event fails, not just a
        // wrong count.
        EXPECT_EQ(
            eventsInOrder("share_"),
            (std::vector<std::string>{"share_facebook", "share_facebook_loggedin",
                                      "share_facebook_loginsuccess", "share_facebook_posted"}));
        EXPECT_EQ(status.texts, (std::vector<std::string>{game().lang.get("statusposting"),
                                                          game().lang.get("status_posted")}));
    }
}

// The call still returns true in both passes, because the failure arrives only later, with the
// answer. The caller learns of it through the error status and through a callback that does not
// run.
TEST_F(SharingTest, AFailedFacebookLoginOrPostGrantsNothing) {
    auto& fb = *recorders().facebook;
    for (bool loginFails : {true, false}) {
        // Exactly one of the two steps fails in a pass. When the login fails the request would
        // have succeeded, so its absence is due to the login alone.
        fb.loginFails = loginFails;
        fb.requestFails = !loginFails;
        fb.requests.clear();
        status.texts.clear();
        int granted = 0;
        ASSERT_TRUE(sharing->postToFacebook({}, {}, Dir::Resources, [&] { ++granted; }));
        wait(100);
        EXPECT_EQ(granted, 0);
        // A failed login stops before the request, which gives 0. A failed post has already sent
        // its one request.
        EXPECT_EQ(fb.requests.size(), loginFails ? 0u : 1u);
        EXPECT_EQ(status.texts.back(), game().lang.get("statuserror"));
        // The trace is not cleared between the passes, so the count runs on: 1 after the failed
        // login, 2 after the failed post.
        EXPECT_EQ(events("share_facebook_error"), loginFails ? 1 : 2);
    }
    // No text: the default one, with the maker's site.
    EXPECT_EQ(fb.requests.at(0).params.at("message"),
              "Check out this cool app from Kelmora - " + opts.makerWebsite);
    // With an empty site the expected message above would end at the dash and match even if the
    // site were never added.
    EXPECT_FALSE(opts.makerWebsite.empty());
}

// Covers the three services that take a file. The check comes before anything the player could
// notice: no composer, login, status or event.
TEST_F(SharingTest, AMissingAttachmentReturnsFalseAndOpensNothing) {
    auto& rec = recorders();
    int granted = 0;
    EXPECT_FALSE(sharing->sendEmail("b", "s", "missing.jpg", Dir::Temporary));
    EXPECT_FALSE(sharing->postToFacebook("t", "missing.jpg", Dir::Temporary, [&] { ++granted; }));
    EXPECT_FALSE(sharing->postToTwitter("t", "missing.jpg", Dir::Temporary, [&] { ++granted; }));
    // Gives a login or callback that comes late the time to show up, so the zeros below hold for
    // more than the moment of return.
    wait(100);
    EXPECT_TRUE(rec.composers->mails.empty());
    EXPECT_TRUE(rec.composers->tweets.empty());
    EXPECT_TRUE(rec.facebook->logins.empty());
    EXPECT_TRUE(status.texts.empty());
    EXPECT_TRUE(eventsInOrder("share_").empty());
    EXPECT_EQ(granted, 0);
}

TEST_F(SharingTest, MailOpensTheComposerWithTheHtmlBodyAndThePicture) {
    auto& rec = *recorders().composers;
    makePicture("shot.jpg");
    EXPECT_TRUE(sharing->sendEmail("<b>Which?</b>", "Help", "shot.jpg", Dir::Temporary));
    ASSERT_EQ(rec.mails.size(), 1u);
    // The mail goes out with one empty recipient, which is not the same as an empty list.
    EXPECT_EQ(rec.mails[0].to, std::vector<std::string>{""});
    EXPECT_EQ(rec.mails[0].subject, "Help");
    EXPECT_EQ(rec.mails[0].body, "<b>Which?</b>");
    EXPECT_TRUE(rec.mails[0].isBodyHtml);
    EXPECT_EQ(rec.mails[0].attachment, pathFor("shot.jpg", Dir::Temporary));
    EXPECT_EQ(rec.mails[0].attachmentType, "image");
    // Without arguments the mail gets the default subject and body and no attachment. It is the
    // second one recorded, hence index 1 below.
    EXPECT_TRUE(sharing->sendEmail());
    EXPECT_EQ(rec.mails[1].subject, "Check it out!");
    EXPECT_EQ(rec.mails[1].body, "Check this out!");
    EXPECT_TRUE(rec.mails[1].attachment.empty());
    EXPECT_EQ(events("share_email"), 2);
    EXPECT_TRUE(status.texts.empty());

    // Without a mail composer the player gets a status instead. "share_email" stays at 2, as it
    // counts only mails that reached a composer.
    rec.mail.available = false;
    EXPECT_FALSE(sharing->sendEmail());
    EXPECT_EQ(status.texts, std::vector<std::string>{game().lang.get("noemail")});
    EXPECT_EQ(events("share_noemail"), 1);
    EXPECT_EQ(events("share_email"), 2);
}

TEST_F(SharingTest, TweetsAndMessagesCallBackUnlessCancelled) {
    auto& rec = *recorders().composers;
    struct Case {
        std::string service;
        std::optional<std::string> outcome; // none: still open when the call returns
        bool granted;
        std::string errorKey;
    };
    for (const auto& c :
         {Case{"twitter", "sent", true, ""}, Case{"twitter", "cancelled", false, "tweeterror"},
          Case{"sms", "sent", true, ""}, Case{"sms", "cancelled", false, "smserror"}}) {
        status.texts.clear();
        int granted = 0;
        // Must be a reference: the outcome set next has to reach the recorder's own script, not a
        // copy.
        ComposerScript& script = c.service == "sms" ? rec.sms : rec.twitter;
        // Keeps the composer open when the call returns, so the test can tell "opened" from
        // "answered" and deliver the outcome itself through finish().
        script.outcome = std::nullopt;
        const bool opened = c.service == "sms" ? sharing->postSMS("hi", [&] { ++granted; })
                                               : sharing->postToTwitter("hi", {}, Dir::Resources,
                                                                        [&] { ++granted; });
        // Open is enough for true: the player has not answered yet.
        EXPECT_TRUE(opened) << c.service;
        EXPECT_EQ(granted, 0);
        ASSERT_TRUE(rec.finish(c.service, *c.outcome));
        EXPECT_EQ(granted, c.granted ? 1 : 0) << c.service << " " << *c.outcome;
        // A sent message leaves no status, as the composer was feedback enough; a cancelled one
        // shows the service's error text.
        EXPECT_EQ(status.texts, c.errorKey.empty()
                                    ? std::vector<std::string>{}
                                    : std::vector<std::string>{game().lang.get(c.errorKey)});
    }
    EXPECT_EQ(rec.tweets.back().urls, std::vector<std::string>{opts.twitterUrl});
    EXPECT_EQ(rec.smses.back().body, "hi");
    // Nothing clears the trace between the rows, so the sent and the cancelled attempt both count:
    // 2 for each service.
    EXPECT_EQ(events("share_twitter"), 2);
    EXPECT_EQ(events("share_sms"), 2);
}

// Both calls return false and show a status, but they count differently: "share_twitter" is logged
// even without a composer, "share_sms" is not.
TEST_F(SharingTest, WithoutAComposerTwitterStillCountsAndSmsReportsFalse) {
    auto& rec = *recorders().composers;
    rec.twitter.available = false;
    rec.sms.available = false;
    int granted = 0;
    EXPECT_FALSE(sharing->postToTwitter({}, {}, Dir::Resources, [&] { ++granted; }));
    EXPECT_FALSE(sharing->postSMS({}, [&] { ++granted; }));
    wait(100);
    EXPECT_EQ(granted, 0);
    EXPECT_EQ(status.texts, (std::vector<std::string>{game().lang.get("notwitterfound"),
                                                      game().lang.get("nosmsfound")}));
    EXPECT_EQ(events("share_twitter"), 1);
    EXPECT_EQ(events("share_sms"), 0);
}

// Follows two icons from touch to service: the mail icon with all its fields set, the Facebook
// icon first with its built-in share and then with an action of its own.
TEST_F(SharingTest, AShareIconMailsOrPostsItsFieldsOnRelease) {
    auto& rec = recorders();
    makePicture("shot.jpg");
    auto mail = sharing->createShareImage(
        {.service = "email", .size = 60, .tint = std::array{255, 0, 0}, .context = "help"});
    auto post = sharing->createShareImage(
        {.service = "facebook", .size = 50, .tint = {}, .context = "help"});
    ASSERT_TRUE(mail->img);
    EXPECT_EQ(mail->img->file(), "k_shareclass/email.png");
    EXPECT_FLOAT_EQ(mail->img->width(), 60);
    stage().insert(mail);
    stage().insert(post);
    // The icons stand 100 units apart, more than either size (60 and 50), so a touch on one cannot
    // hit the other.
    mail->x = 100, mail->y = 400;
    post->x = 200, post->y = 400;
    // Set after the icon was created and put on the stage. The mail must still carry them, so they
    // are read at release and not at creation.
    mail->message = "body";
    mail->subject = "subject";
    mail->file = "shot.jpg";
    mail->basedir = Dir::Temporary;
    int extra = 0;
    mail->extraFunc = [&] { ++extra; };

    injectTouch(TouchPhase::Began, 100, 400);
    // The press only enlarges the icon; the release brings it back to 1 and starts the share.
    EXPECT_FLOAT_EQ(mail->xScale, 1.1f);
    injectTouch(TouchPhase::Ended, 100, 400);
    EXPECT_FLOAT_EQ(mail->xScale, 1);
    ASSERT_EQ(rec.composers->mails.size(), 1u);
    EXPECT_EQ(rec.composers->mails[0].subject, "subject");
    EXPECT_EQ(rec.composers->mails[0].attachment, pathFor("shot.jpg", Dir::Temporary));
    EXPECT_EQ(extra, 1);
    // sendEmail logs "share_email" once by itself, so the other one comes from the icon. The icon
    // also logs the context "help", joined to the service name without an underscore for mail but
    // with one for Facebook.
    EXPECT_EQ(eventsInOrder("share_"), (std::vector<std::string>{"share_share", "share_emailhelp",
                                                                 "share_email", "share_email"}));

    trace().clear();
    tap(200, 400);
    // One login shows that the tap reached postToFacebook. The list below ends before the login
    // events, because the answer is not in yet.
    EXPECT_EQ(rec.facebook->logins.size(), 1u);
    EXPECT_EQ(eventsInOrder("share_"),
              (std::vector<std::string>{"share_share", "share_facebook", "share_facebook_help",
                                        "share_facebook"}));

    // An own action replaces the built-in share, and so does the extra one.
    int own = 0;
    // With func set, the tap runs it alone. The extra count stays at the 1 from the mail icon, and
    // the logins stay at the 1 from the tap before.
    post->func = [&] { ++own; };
    post->extraFunc = [&] { ++extra; };
    tap(200, 400);
    EXPECT_EQ(own, 1);
    EXPECT_EQ(extra, 1);
    EXPECT_EQ(rec.facebook->logins.size(), 1u);
}

} // namespace
} // namespace orv::testing
