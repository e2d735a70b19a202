/*
 * Wraps each native composer with tracing and turns share texts into what the composers need. A
 * show* call hands a wrapped listener to the platform's do* method, then traces whether it opened;
 * the wrapper traces the close before passing it on. htmlToPlainText() splits a page into
 * characters and tags, PlainTextWriter builds the lines from them, and tidyLines() trims the
 * result.
 */
#include "platform/social/composers.h"

#include "platform/base/trace.h"
#include "platform/net/url.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <cstdint>

namespace orv {

namespace {
void traceOpen(const std::string& service, nlohmann::json fields, bool opened) {
    fields["service"] = service;
    fields["opened"] = opened;
    trace().record("composer", std::move(fields));
}
} // namespace

ComposerListener Composers::closing(const std::string& service, ComposerListener listener) {
    // The wrapper is passed on even when `listener` is empty, so a close is traced whether or not
    // anyone listens.
    return [service, listener = std::move(listener)](const ComposerEvent& e) {
        trace().record("composer", {{"service", service}, {"action", e.action}});
        if (listener) listener(e);
    };
}

bool Composers::showMail(const MailMessage& mail, ComposerListener listener) {
    // The opening is traced after doMail() returns, so an event delivered during that call would
    // be traced ahead of it.
    const bool opened = doMail(mail, closing("mail", std::move(listener)));
    traceOpen("mail",
              {{"to", mail.to},
               {"subject", mail.subject},
               {"body", mail.body},
               {"isBodyHtml", mail.isBodyHtml},
               {"attachment", mail.attachment.string()}},
              opened);
    return opened;
}

bool Composers::showTwitter(const TweetMessage& tweet, ComposerListener listener) {
    const bool opened = doTwitter(tweet, closing("twitter", std::move(listener)));
    traceOpen("twitter", {{"message", tweet.message}, {"urls", tweet.urls}}, opened);
    return opened;
}

bool Composers::showSms(const SmsMessage& sms, ComposerListener listener) {
    const bool opened = doSms(sms, closing("sms", std::move(listener)));
    traceOpen("sms", {{"body", sms.body}, {"to", sms.to}}, opened);
    return opened;
}

bool Composers::showRatingPopup(const std::string& storeId) {
    const bool opened = doRatingPopup(storeId);
    traceOpen("rating", {{"storeId", storeId}}, opened);
    return opened;
}

namespace {

void appendUtf8(std::string& out, std::uint32_t cp) {
    // Zero, surrogates and values past the Unicode range have no valid character here and become
    // U+FFFD.
    if (cp == 0 || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = 0xFFFD;
    if (cp < 0x80) {
        out += char(cp);
    } else if (cp < 0x800) {
        out += char(0xC0 | (cp >> 6));
        out += char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        // Three bytes carry 4, 6 and 6 bits: U+20AC becomes E2 82 AC.
        out += char(0xE0 | (cp >> 12));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    } else {
        out += char(0xF0 | (cp >> 18));
        out += char(0x80 | ((cp >> 12) & 0x3F));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    }
}

// The entities a share text can hold; an unknown one stays as written.
std::string decodeEntities(const std::string& text) {
    static const std::pair<const char*, const char*> named[] = {
        {"amp", "&"}, {"lt", "<"}, {"gt", ">"}, {"quot", "\""}, {"apos", "'"}, {"nbsp", " "}};
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        const size_t semi = text[i] == '&' ? text.find(';', i) : std::string::npos;
        // At most nine characters may stand between '&' and ';', so a plain ampersand is not
        // paired with a distant semicolon. It also bounds the numbers: seven hex or eight decimal
        // digits fit 32 bits, so stoul() cannot overflow.
        if (semi == std::string::npos || semi - i > 10) {
            out += text[i];
            continue;
        }
        const std::string name = text.substr(i + 1, semi - i - 1);
        bool done = false;
        if (name.size() > 1 && name[0] == '#') {
            const bool hex = name[1] == 'x' || name[1] == 'X';
            const std::string digits = name.substr(hex ? 2 : 1);
            // Every character must be a digit because stoul() alone would accept a sign or stop
            // quietly at the first stray letter: "&#12x;" stays as written.
            const bool ok =
                !digits.empty() && std::all_of(digits.begin(), digits.end(), [hex](char c) {
                    return hex ? std::isxdigit(static_cast<unsigned char>(c))
                               : std::isdigit(static_cast<unsigned char>(c));
                });
            if (ok) {
                appendUtf8(out, std::uint32_t(std::stoul(digits, nullptr, hex ? 16 : 10)));
                done = true;
            }
        } else {
            for (const auto& [n, v] : named)
                if (name == n) {
                    out += v;
                    done = true;
                }
        }
        // A decoded entity is skipped up to its semicolon. Otherwise only the '&' is copied and
        // scanning goes on right after it, so "&foo&lt;" still gives "&foo<".
        if (done)
            i = semi;
        else
            out += text[i];
    }
    return out;
}

std::string lower(std::string s) {
    for (char& c : s)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// The value of `attr` in a tag's text ("a href=\"x\""), decoded.
std::string attribute(const std::string& tag, const std::string& attr) {
    // Names are searched in the lower-case copy and values cut from the original. The offsets
    // agree because lower() replaces byte for byte, and an address keeps its case.
    const std::string low = lower(tag);
    for (size_t at = low.find(attr); at != std::string::npos; at = low.find(attr, at + 1)) {
        // White space must come before the name, or "data-href" would be taken for "href"; the '='
        // check below rules out longer names.
        const bool starts = at > 0 && std::isspace(static_cast<unsigned char>(low[at - 1]));
        size_t eq = at + attr.size();
        while (eq < low.size() && std::isspace(static_cast<unsigned char>(low[eq])))
            ++eq;
        if (!starts || eq >= low.size() || low[eq] != '=') continue;
        size_t v = eq + 1;
        while (v < tag.size() && std::isspace(static_cast<unsigned char>(tag[v])))
            ++v;
        if (v >= tag.size()) return {};
        if (tag[v] == '"' || tag[v] == '\'') {
            const size_t close = tag.find(tag[v], v + 1);
            // A quote that is never closed takes the rest of the tag as the value.
            return decodeEntities(
                tag.substr(v + 1, close == std::string::npos ? std::string::npos : close - v - 1));
        }
        size_t end = v;
        while (end < tag.size() && !std::isspace(static_cast<unsigned char>(tag[end])))
            ++end;
        return decodeEntities(tag.substr(v, end - v));
    }
    return {};
}

// The lower-case name a tag starts with ("a", "/p", "br" of "br/").
std::string tagName(const std::string& tag) {
    std::string name;
    for (char c : tag) {
        if (std::isspace(static_cast<unsigned char>(c)) || c == '>') break;
        // A slash counts as part of the name only in front, which keeps "/p" apart from "p" while
        // "br/" gives "br".
        if (c == '/' && !name.empty()) break;
        name += char(std::tolower(static_cast<unsigned char>(c)));
    }
    return name;
}

// The text of a page as it is read: one space between words, '\n' only where
// a break belongs, a link's address on a line of its own instead of its text.
class PlainTextWriter {
public:
    void character(char c) {
        // A link's own text is dropped, since its address has already been written.
        if (!inAnchor_) pending_ += c;
    }
    // Added even inside a link: an unclosed '<' and what follows it are plain text.
    void rest(const std::string& s) { pending_ += s; }
    void tag(const std::string& tag) {
        // Text before the tag must be written first, or it would land after the break or address
        // the tag adds.
        flushText();
        const std::string name = tagName(tag);
        if (name == "a") {
            std::string href = attribute(tag, "href");
            if (lower(href).rfind("mailto:", 0) == 0) href = href.substr(7);
            if (!out_.empty() && out_.back() != '\n') newline();
            out_ += href;
            newline();
            // A link without an address keeps its text, as there is nothing to show in its place.
            inAnchor_ = !href.empty();
        } else if (name == "/a") {
            inAnchor_ = false;
        } else if (name == "br" || name == "p" || name == "/p" || name == "div" || name == "/div") {
            newline();
        }
    }
    std::string finish() {
        flushText();
        return std::move(out_);
    }

private:
    void space() {
        // Adds no space at the start of the text, after a break or after another space, which
        // folds each run into one.
        if (!out_.empty() && out_.back() != ' ' && out_.back() != '\n') out_ += ' ';
    }
    void newline() {
        while (!out_.empty() && out_.back() == ' ')
            out_.pop_back();
        out_ += '\n';
    }
    // Text between tags is decoded when it ends.
    void flushText() {
        // Decoding comes before the folding, so "&nbsp;" folds like any space, and after the tags
        // were split off, so a decoded '<' cannot start one.
        for (char c : decodeEntities(pending_)) {
            if (std::isspace(static_cast<unsigned char>(c)))
                space();
            else
                out_ += c;
        }
        pending_.clear();
    }

    std::string out_, pending_;
    bool inAnchor_ = false;
};

// Each line trimmed, at most one empty line in a row, none at the ends.
std::string tidyLines(const std::string& text) {
    std::string result, line;
    int emptyRun = 0;
    const auto endLine = [&] {
        const size_t a = line.find_first_not_of(' ');
        const size_t b = line.find_last_not_of(' ');
        line = a == std::string::npos ? std::string() : line.substr(a, b - a + 1);
        if (line.empty()) {
            ++emptyRun;
        } else {
            // Empty lines are only counted until the next line with text arrives: "a\n\n\nb" gives
            // "a\n\nb". Those before the first text or after the last are therefore never written.
            if (!result.empty()) result += emptyRun > 0 ? "\n\n" : "\n";
            result += line;
            emptyRun = 0;
        }
        line.clear();
    };
    for (char c : text) {
        if (c == '\n')
            endLine();
        else
            line += c;
    }
    // The last line has no '\n' to end it.
    endLine();
    return result;
}

} // namespace

std::string htmlToPlainText(const std::string& html) {
    PlainTextWriter text;
    for (size_t i = 0; i < html.size(); ++i) {
        if (html[i] != '<') {
            text.character(html[i]);
            continue;
        }
        const size_t close = html.find('>', i);
        // Without a closing '>' this is no tag: "a < b" comes through unchanged.
        if (close == std::string::npos) {
            text.rest(html.substr(i));
            break;
        }
        text.tag(html.substr(i + 1, close - i - 1));
        i = close;
    }
    return tidyLines(text.finish());
}

std::string tweetIntentUrl(const TweetMessage& tweet) {
    std::string url = "https://twitter.com/intent/tweet?text=" + urlEncode(tweet.message);
    // Only the first link is used; an empty one adds no parameter.
    if (!tweet.urls.empty() && !tweet.urls.front().empty())
        url += "&url=" + urlEncode(tweet.urls.front());
    return url;
}

} // namespace orv
