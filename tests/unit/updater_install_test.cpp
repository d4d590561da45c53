/*
 * Runs install_release() and cleanup_update_leftovers() against fakes for the network, the files,
 * the processes and the message boxes, and checks both the end state and the order of the outside
 * steps. A test puts a response or a failure into fake::updater() or fake::files(), calls the
 * function, then reads the event log, the file map and the boxes from the same two objects. The
 * served bytes have to be set before the release is built, because its default digest is taken
 * from them. The parameter tables vary the downloaded bytes, the digest text and the read-only
 * marks on top of one shared fixture.
 */
#include "case_name.h"
#include "updater/http.h"
#include "updater/install.h"
#include "updater/leftovers.h"
#include "updater/update_texts.h"
#include "updater_fixture.h"

#include <gtest/gtest.h>

namespace zeplar {
namespace {

using test::EXE;
using test::NEW_FILE;
using test::OLD_FILE;
using test::program_bytes;
using test::RUNNING_PROGRAM;

// The tests only compare this handle with the owner a box was given.
const auto OWNER = reinterpret_cast<WindowHandle>(0x77);
// The same address in three forms: whole in the release, without its scheme as the key of the
// fake's responses, and split into host and path in the logged request. A change to one has to be
// made in all three.
const std::string DOWNLOAD_URL =
    "https://github.com/vorlan/Zeplar/releases/download/v0.4.0/Zeplar.exe";
const std::string DOWNLOAD_KEY = "github.com/vorlan/Zeplar/releases/download/v0.4.0/Zeplar.exe";
const std::string DOWNLOAD_REQUEST =
    "get github.com /vorlan/Zeplar/releases/download/v0.4.0/Zeplar.exe";

// The digest of what the download address serves at the moment of the call, as a release
// lists it.
std::string served_digest() {
    // find() is used so that asking for the digest adds no entry to the responses. With nothing
    // served the digest is that of an empty body, still well formed, so the release counts as one
    // that lists a digest.
    const auto& responses = fake::updater().responses;
    const auto it = responses.find(DOWNLOAD_KEY);
    return "sha256:" + test::hex_sha256(it == responses.end() ? "" : it->second.body);
}

// The default argument is worked out anew at each call, so serve() has to come first; otherwise
// the digest belongs to other bytes and the installation ends in a mismatch. Passing std::nullopt
// does not bring the default back: it makes a release that lists no digest.
ReleaseInfo release_with_download(std::optional<std::string> digest = served_digest()) {
    ReleaseInfo release{"v0.4.0", "Zeplar v0.4.0",
                        "https://github.com/vorlan/Zeplar/releases/tag/v0.4.0", DOWNLOAD_URL};
    release.download_digest = std::move(digest);
    return release;
}

// Tests start with RUNNING_PROGRAM stored at EXE; expect_untouched() compares against exactly
// that. The parameterised suites below derive from this class to share its helpers.
class InstallRelease : public test::UpdaterTest {
protected:
    static void serve(std::string bytes) {
        fake::updater().responses[DOWNLOAD_KEY] = fake::ok_response(std::move(bytes));
    }
    static const std::vector<std::string>& events() { return fake::updater().events; }
    // Checks the count, kind and owner of the box as well as returning its text. It uses EXPECT
    // because ASSERT needs a function returning void, so the empty case has to be left by hand
    // before boxes[0] is read.
    static std::string only_error_box() {
        const auto& boxes = fake::updater().boxes;
        EXPECT_EQ(boxes.size(), 1u);
        if (boxes.empty()) {
            return {};
        }
        EXPECT_EQ(boxes[0].kind, BoxKind::error);
        EXPECT_EQ(boxes[0].owner, OWNER);
        return boxes[0].text;
    }
    // The program as it was: the same bytes at its path, no update file beside it, nothing
    // started, the process not ended.
    static void expect_untouched() {
        const auto& files = fake::files().files;
        // ASSERT keeps at() from throwing when the program is gone. It leaves only this helper;
        // the calling test goes on.
        ASSERT_EQ(files.count(EXE), 1u);
        EXPECT_EQ(files.at(EXE), RUNNING_PROGRAM);
        EXPECT_EQ(files.count(NEW_FILE), 0u);
        EXPECT_EQ(files.count(OLD_FILE), 0u);
        EXPECT_TRUE(fake::updater().started.empty());
        EXPECT_EQ(fake::updater().ended, 0);
    }
};

TEST_F(InstallRelease, DownloadsReplacesStartsAndEnds) {
    const std::string program = program_bytes(250000);
    serve(program);
    install_release(OWNER, Language::English, release_with_download());

    // The order is the point. The new file is written in full beside the program before anything
    // moves, so a failed write costs nothing. Windows lets a running executable be renamed but not
    // overwritten, hence the move aside first. The process ends only after the new program has
    // been started.
    EXPECT_EQ(events(), (std::vector<std::string>{
                            DOWNLOAD_REQUEST,
                            "write C:\\Tools\\Zeplar.exe.new",
                            "move C:\\Tools\\Zeplar.exe -> C:\\Tools\\Zeplar.exe.old",
                            "move C:\\Tools\\Zeplar.exe.new -> C:\\Tools\\Zeplar.exe",
                            "start C:\\Tools\\Zeplar.exe",
                            "end",
                        }));
    // A successful installation leaves the old program at OLD_FILE; removing it is the work of
    // cleanup_update_leftovers().
    const auto& files = fake::files().files;
    EXPECT_EQ(files.at(EXE), program);
    EXPECT_EQ(files.at(OLD_FILE), RUNNING_PROGRAM);
    EXPECT_EQ(files.count(NEW_FILE), 0u);
    EXPECT_TRUE(fake::updater().boxes.empty());
    // One entry means one request, made with the common wait.
    EXPECT_EQ(fake::updater().request_waits, std::vector<uint32_t>{HTTP_WAIT_MS});
    // Reading may go one byte past the maximum, which lets a body of exactly MAX_DOWNLOAD_SIZE be
    // told from a longer one.
    EXPECT_EQ(fake::updater().read_limits.at(0), MAX_DOWNLOAD_SIZE + 1);
}

TEST_F(InstallRelease, AnotherFileNameIsReplacedUnderItsOwnName) {
    // The dots in the folder and the file name show that .new and .old are appended to the whole
    // path, with nothing cut off at a dot. The path has to be set both as the executable and as a
    // stored file, or there would be nothing to move.
    fake::files().executable = "D:\\Apps\\My.Tools\\Annotate.exe";
    fake::files().files["D:\\Apps\\My.Tools\\Annotate.exe"] = RUNNING_PROGRAM;
    serve(program_bytes(MIN_DOWNLOAD_SIZE));
    install_release(OWNER, Language::English, release_with_download());
    EXPECT_EQ(events(),
              (std::vector<std::string>{
                  DOWNLOAD_REQUEST,
                  "write D:\\Apps\\My.Tools\\Annotate.exe.new",
                  "move D:\\Apps\\My.Tools\\Annotate.exe -> D:\\Apps\\My.Tools\\Annotate.exe.old",
                  "move D:\\Apps\\My.Tools\\Annotate.exe.new -> D:\\Apps\\My.Tools\\Annotate.exe",
                  "start D:\\Apps\\My.Tools\\Annotate.exe",
                  "end",
              }));
}

TEST_F(InstallRelease, WithoutDownloadOnlyTheReleasePageOpens) {
    ReleaseInfo release = release_with_download();
    // The listed digest is still good here, so the missing address alone leads to the page. The
    // event list is compared whole, which also rules out a request.
    release.download_url.reset();
    install_release(OWNER, Language::Hungarian, release);
    EXPECT_EQ(events(), std::vector<std::string>{
                            "page https://github.com/vorlan/Zeplar/releases/tag/v0.4.0"});
    expect_untouched();
}

TEST_F(InstallRelease, AnUnsafePageAddressIsNotOpened) {
    ReleaseInfo release = release_with_download();
    release.download_url.reset();
    // An html_url that is no web address is not passed on. The page opened instead is put together
    // from RELEASE_PAGE_BASE and the release's tag, v0.4.0.
    release.html_url = "C:\\Windows\\System32\\cmd.exe";
    install_release(OWNER, Language::Hungarian, release);
    EXPECT_EQ(fake::updater().opened_pages,
              std::vector<std::string>{std::string(RELEASE_PAGE_BASE) + "v0.4.0"});
}

// One body to serve and whether it may be installed. The name labels the case in the test list and
// in failures.
struct DownloadCase {
    const char* name;
    std::string bytes;
    bool accepted;
};

// GoogleTest finds this by argument-dependent lookup and prints the name; without it a failure
// would show a dump of the object's bytes.
void PrintTo(const DownloadCase& c, std::ostream* os) {
    *os << c.name;
}

// WithParamInterface adds only the parameter. TestWithParam would bring in a second
// ::testing::Test base beside the one the fixture already has.
class DownloadValidation : public InstallRelease,
                           public ::testing::WithParamInterface<DownloadCase> {};

TEST_P(DownloadValidation, SizeAndSignatureDecide) {
    const DownloadCase& c = GetParam();
    // The check is asked directly and then through the whole installation, so the two cannot drift
    // apart. The release lists the digest of these very bytes, which leaves size and signature as
    // the only grounds for refusal.
    EXPECT_EQ(is_valid_download(c.bytes), c.accepted) << c.name;
    serve(c.bytes);
    install_release(OWNER, Language::English, release_with_download());
    if (c.accepted) {
        EXPECT_EQ(fake::files().files.at(EXE), c.bytes) << c.name;
        EXPECT_EQ(fake::updater().ended, 1) << c.name;
    } else {
        // Only the first line follows the chosen language; this reason is in Hungarian under
        // English too.
        EXPECT_EQ(only_error_box(),
                  "Failed to download or install update:\nA letöltött fájl érvénytelen")
            << c.name;
        expect_untouched();
        EXPECT_EQ(events().size(), 2u) << c.name; // the download and the box, nothing else
    }
}

// The limit is tried from both sides: 200000 bytes pass, 199999 do not. The bodies with a wrong
// signature are padded past the limit, the zip to 300004 bytes for example, so size cannot be what
// refuses them. The "mz" row shows that the signature is compared with case.
INSTANTIATE_TEST_SUITE_P(
    Cases, DownloadValidation,
    ::testing::Values(DownloadCase{"exactly the minimum", program_bytes(200000), true},
                      DownloadCase{"one byte short", program_bytes(199999), false},
                      DownloadCase{"large", program_bytes(3000000), true},
                      DownloadCase{"zip archive", "PK\x03\x04" + std::string(300000, 'z'), false},
                      DownloadCase{"html page", "<html>" + std::string(300000, ' '), false},
                      DownloadCase{"lower-case signature", "mz" + std::string(300000, 'p'), false},
                      DownloadCase{"empty", "", false}),
    test::CaseName());

TEST_F(InstallRelease, TheInvalidDownloadTextReadsTheSameInHungarian) {
    // Six bytes are far below the minimum. The second line of the text has to equal the one
    // expected by SizeAndSignatureDecide.
    serve("<html>");
    install_release(OWNER, Language::Hungarian, release_with_download());
    ASSERT_EQ(fake::updater().boxes.size(), 1u);
    EXPECT_EQ(fake::updater().boxes[0].caption, "Frissítési hiba");
    EXPECT_EQ(fake::updater().boxes[0].text,
              "A frissítés letöltése vagy telepítése sikertelen:\nA letöltött fájl érvénytelen");
}

// The last two differ in when the installation stops: refused comes after the download and shows
// an error box, release_page comes before any request and shows none.
enum class DigestOutcome { installed, refused, release_page };

struct DigestCase {
    const char* name;
    std::optional<std::string> digest; // @ is replaced by the download's own hex digest
    DigestOutcome outcome;
    // The default lets the rows that are not refused leave the text out.
    std::string error = {}; // English, when refused
};

void PrintTo(const DigestCase& c, std::ostream* os) {
    *os << c.name;
}

class DigestRules : public InstallRelease, public ::testing::WithParamInterface<DigestCase> {};

TEST_P(DigestRules, ADigestMustMatchBeforeAnythingIsReplaced) {
    const DigestCase& c = GetParam();
    const std::string program = program_bytes(210000);
    const std::string hex = test::hex_sha256(program);
    std::optional<std::string> digest = c.digest;
    // A row without a digest stays std::nullopt and reaches the release like that.
    if (digest) {
        std::string upper = hex;
        for (char& ch : upper) {
            ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
        }
        std::string flipped = hex;
        // Whatever digit stands there, the result differs in exactly one place and keeps its 64
        // digits: '0' becomes '1', anything else becomes '0'.
        flipped[17] = flipped[17] == '0' ? '1' : '0';
        // The bare "@" has to come last, because it is also found at the start of the longer
        // marks: tried first, it would turn "sha256:@UPPER@" into the digest followed by "UPPER@".
        // The break keeps it to one replacement. A digest with no mark, such as "sha512:abcdef",
        // passes through unchanged.
        for (const auto& [mark, value] : {std::pair{std::string("@UPPER@"), upper},
                                          std::pair{std::string("@FLIPPED@"), flipped},
                                          std::pair{std::string("@SHORT@"), hex.substr(0, 63)},
                                          std::pair{std::string("@"), hex}}) {
            const size_t at = digest->find(mark);
            if (at != std::string::npos) {
                digest->replace(at, mark.size(), value);
                break;
            }
        }
    }
    serve(program);
    install_release(OWNER, Language::English, release_with_download(digest));
    switch (c.outcome) {
    case DigestOutcome::installed:
        EXPECT_EQ(fake::files().files.at(EXE), program) << c.name;
        EXPECT_EQ(fake::updater().ended, 1) << c.name;
        break;
    case DigestOutcome::refused:
        // Here the bytes have arrived and pass the size and signature checks; the digest
        // comparison alone turns them away.
        EXPECT_EQ(only_error_box(), "Failed to download or install update:\n" + c.error) << c.name;
        expect_untouched();
        break;
    case DigestOutcome::release_page:
        // Nothing says these bytes are the ones released: they are not even asked for.
        EXPECT_EQ(
            events(),
            std::vector<std::string>{"page https://github.com/vorlan/Zeplar/releases/tag/v0.4.0"})
            << c.name;
        EXPECT_TRUE(fake::updater().boxes.empty()) << c.name;
        expect_untouched();
        break;
    }
}

// The prefix has to be lower case, while the hex digits may be in either case. Only exactly 64
// digits straight after "sha256:" lead to a download: "@0" makes 65, "@SHORT@" makes 63, and both
// open the page. The NUL is added as a string of its own, since a conversion from a literal would
// stop at it.
INSTANTIATE_TEST_SUITE_P(
    Cases, DigestRules,
    ::testing::Values(
        DigestCase{"matching", "sha256:@", DigestOutcome::installed},
        DigestCase{"matching in capitals", "sha256:@UPPER@", DigestOutcome::installed},
        DigestCase{"none listed", std::nullopt, DigestOutcome::release_page},
        DigestCase{"another algorithm", "sha512:abcdef", DigestOutcome::release_page},
        DigestCase{"the algorithm in capitals", "SHA256:@", DigestOutcome::release_page},
        DigestCase{"no algorithm", "@", DigestOutcome::release_page},
        DigestCase{"one digit off", "sha256:@FLIPPED@", DigestOutcome::refused,
                   "The downloaded file does not match the SHA-256 checksum the release lists"},
        // The prefix with a digest of the wrong form is no digest either: it is known before
        // anything is downloaded that no download could pass it.
        DigestCase{"too short", "sha256:@SHORT@", DigestOutcome::release_page},
        DigestCase{"one digit more", "sha256:@0", DigestOutcome::release_page},
        DigestCase{"not hex", "sha256:" + std::string(64, 'g'), DigestOutcome::release_page},
        DigestCase{"empty", "sha256:", DigestOutcome::release_page},
        DigestCase{"a blank before", "sha256: @", DigestOutcome::release_page},
        DigestCase{"a line break after", "sha256:@\n", DigestOutcome::release_page},
        DigestCase{"a NUL after", std::string("sha256:@") + std::string(1, '\0'),
                   DigestOutcome::release_page},
        DigestCase{"a sign before", "sha256:+@", DigestOutcome::release_page}),
    test::CaseName());

TEST_F(InstallRelease, AHashThatCannotBeMadeStopsTheInstallation) {
    fake::updater().hash_fails = true;
    const std::string program = program_bytes(210000);
    serve(program);
    // The digest is well formed, so it gets past the check made before the download and the
    // failing hash is reached. The box has to name that failure and not a mismatch.
    install_release(OWNER, Language::English,
                    release_with_download("sha256:" + std::string(64, '0')));
    EXPECT_EQ(only_error_box(), "Failed to download or install update:\nThe SHA-256 checksum of "
                                "the downloaded file cannot be computed");
    expect_untouched();
}

TEST_F(InstallRelease, DownloadErrorsShowTheirText) {
    HttpsResponse forbidden;
    // served_digest() looks only at the body, so even the digest matches here and the status is
    // the one thing left to refuse.
    forbidden.status = 403;
    forbidden.body = program_bytes(300000); // a body that would pass every other test
    fake::updater().responses[DOWNLOAD_KEY] = forbidden;
    install_release(OWNER, Language::English, release_with_download());
    EXPECT_EQ(only_error_box(),
              "Failed to download or install update:\nThe server answered with HTTP status 403");
    expect_untouched();
}

TEST_F(InstallRelease, ABodyCutShortIsRefusedEvenPastTheMinimum) {
    HttpsResponse cut = fake::ok_response(program_bytes(250000));
    // The digest is made from the 250000 bytes that arrived, so size, signature and digest would
    // all pass. Only the comparison with the announced 400000 shows that the rest is missing.
    cut.content_length = 400000;
    fake::updater().responses[DOWNLOAD_KEY] = cut;
    install_release(OWNER, Language::English, release_with_download());
    EXPECT_EQ(only_error_box(), "Failed to download or install update:\nThe response is "
                                "incomplete: 250000 of 400000 bytes arrived");
    expect_untouched();
}

TEST_F(InstallRelease, APlainHttpDownloadIsNotAsked) {
    ReleaseInfo release = release_with_download();
    // Unlike a missing address, one with the wrong scheme ends in an error box and not on the
    // release page.
    release.download_url = "http://github.com/vorlan/Zeplar/releases/download/v0.4.0/Zeplar.exe";
    install_release(OWNER, Language::Hungarian, release);
    EXPECT_TRUE(fake::updater().requests.empty());
    EXPECT_EQ(only_error_box(),
              "A frissítés letöltése vagy telepítése sikertelen:\nA letöltési cím nem HTTPS-cím");
    expect_untouched();
}

TEST_F(InstallRelease, NoProgramPathStopsBeforeTheDownload) {
    fake::updater().program_path_error = 5;
    // A good response is ready, so the empty request list below shows that the path is looked up
    // first and not that the download failed.
    serve(program_bytes(250000));
    install_release(OWNER, Language::English, release_with_download());
    EXPECT_EQ(only_error_box(),
              "Failed to download or install update:\nAccess is denied. (os error 5)");
    EXPECT_TRUE(fake::updater().requests.empty());
    expect_untouched();
}

TEST_F(InstallRelease, APathThatIsNoUnicodeStopsBeforeTheDownload) {
    fake::updater().program_path_unicode = false;
    serve(program_bytes(250000));
    install_release(OWNER, Language::English, release_with_download());
    // This reason, like that of an invalid download, stays Hungarian under English.
    EXPECT_EQ(only_error_box(), "Failed to download or install update:\nHibás útvonal");
    EXPECT_TRUE(fake::updater().requests.empty());
    expect_untouched();
}

TEST_F(InstallRelease, AFailedWriteRemovesTheNewFile) {
    // The value is the Windows error code that writing this path fails with; the box turns it into
    // the system's text.
    fake::updater().failing_writes[NEW_FILE] = 112;
    serve(program_bytes(250000));
    install_release(OWNER, Language::English, release_with_download());
    EXPECT_EQ(only_error_box(), "Failed to download or install update:\nThere is not enough "
                                "space on the disk. (os error 112)");
    expect_untouched();
}

TEST_F(InstallRelease, TheExecutableThatCannotMoveAsideStaysAndTheNewFileGoes) {
    // The key is the pair of source and target, so only this one move fails and other moves still
    // work.
    fake::updater().failing_moves[{EXE, OLD_FILE}] = 5;
    serve(program_bytes(250000));
    install_release(OWNER, Language::English, release_with_download());
    EXPECT_EQ(only_error_box(),
              "Failed to download or install update:\nAccess is denied. (os error 5)");
    expect_untouched();
    // The last deletion has to be the new file, which was already written when the move failed.
    EXPECT_EQ(fake::files().deleted.back(), NEW_FILE);
}

TEST_F(InstallRelease, ANewFileThatCannotMoveInBringsTheProgramBack) {
    fake::updater().failing_moves[{NEW_FILE, EXE}] = 32;
    serve(program_bytes(250000));
    install_release(OWNER, Language::English, release_with_download());
    // A move is logged even when it fails, so the second one appears here although it did not
    // happen. The third puts the old program back before the box is shown.
    EXPECT_EQ(events(), (std::vector<std::string>{
                            DOWNLOAD_REQUEST,
                            "write C:\\Tools\\Zeplar.exe.new",
                            "move C:\\Tools\\Zeplar.exe -> C:\\Tools\\Zeplar.exe.old",
                            "move C:\\Tools\\Zeplar.exe.new -> C:\\Tools\\Zeplar.exe",
                            "move C:\\Tools\\Zeplar.exe.old -> C:\\Tools\\Zeplar.exe",
                            "box error",
                        }));
    // The text is that of the move that failed first; the successful way back adds nothing to it.
    EXPECT_EQ(only_error_box(),
              "Failed to download or install update:\nThe process cannot access the file because "
              "it is being used by another process. (os error 32)");
    expect_untouched();
}

TEST_F(InstallRelease, WhenEvenTheWayBackFailsTheBoxSaysWhereTheProgramIs) {
    // Both the move in and the move back fail, with different codes, so the text shows which one
    // is reported: 32, the cause, and not 5. The failed way back adds only the line with the place
    // of the old program.
    fake::updater().failing_moves[{NEW_FILE, EXE}] = 32;
    fake::updater().failing_moves[{OLD_FILE, EXE}] = 5;
    serve(program_bytes(250000));
    install_release(OWNER, Language::English, release_with_download());
    EXPECT_EQ(only_error_box(),
              "Failed to download or install update:\nThe process cannot access the file because "
              "it is being used by another process. (os error 32)\nThe previous program was kept "
              "as: C:\\Tools\\Zeplar.exe.old");
    // expect_untouched() does not fit here, since the program is no longer at its own path. What
    // has to hold is that the file named in the box is the old program, that the new file is gone
    // and that the process goes on running.
    EXPECT_EQ(fake::files().files.at(OLD_FILE), RUNNING_PROGRAM);
    EXPECT_EQ(fake::files().files.count(NEW_FILE), 0u);
    EXPECT_EQ(fake::updater().ended, 0);
}

TEST_F(InstallRelease, ANewProgramThatWillNotStartIsReplacedByTheOldOne) {
    fake::updater().start_error = 193;
    serve(program_bytes(250000));
    install_release(OWNER, Language::English, release_with_download());
    EXPECT_EQ(events().back(), "box error");
    // The entry just before the box: the old program is back in place by the time the user reads
    // the message.
    EXPECT_EQ(events()[events().size() - 2],
              "move C:\\Tools\\Zeplar.exe.old -> C:\\Tools\\Zeplar.exe");
    // The %1 is part of the system's own text for this code and is shown unfilled.
    EXPECT_EQ(only_error_box(), "Failed to download or install update:\n%1 is not a valid Win32 "
                                "application. (os error 193)");
    expect_untouched();
}

TEST_F(InstallRelease, ANewProgramThatWillNotStartAndCannotBeUndoneIsReported) {
    fake::updater().start_error = 193;
    fake::updater().failing_moves[{OLD_FILE, EXE}] = 5;
    const std::string program = program_bytes(250000);
    serve(program);
    install_release(OWNER, Language::Hungarian, release_with_download());
    EXPECT_EQ(only_error_box(), "A frissítés letöltése vagy telepítése sikertelen:\n%1 is not a "
                                "valid Win32 application. (os error 193)\nA korábbi program itt "
                                "maradt: C:\\Tools\\Zeplar.exe.old");
    // Nothing is said about EXE here, because the undo failed; the old program has to be where the
    // box says it is.
    EXPECT_EQ(fake::files().files.at(OLD_FILE), RUNNING_PROGRAM);
    EXPECT_EQ(fake::updater().ended, 0);
}

TEST_F(InstallRelease, SystemErrorTextsCarryTheirCode) {
    EXPECT_EQ(system_error_text(2), "The system cannot find the file specified. (os error 2)");
    // A code the system has no text for still shows its number, so the user has something to
    // report.
    EXPECT_EQ(system_error_text(4242), "Unknown error (os error 4242)");
}

TEST_F(InstallRelease, AnOldFileStillInUseIsTriedAgainForAWhile) {
    fake::files().files[OLD_FILE] = "previous";
    fake::files().files[NEW_FILE] = "stray";
    // The first three deletions fail and each is followed by a pause of 100 ms; the next one
    // succeeds, hence exactly three pauses.
    fake::files().in_use[OLD_FILE] = 3;
    cleanup_update_leftovers();
    EXPECT_EQ(fake::files().files.count(OLD_FILE), 0u);
    EXPECT_EQ(fake::files().files.count(NEW_FILE), 0u);
    EXPECT_EQ(fake::updater().pauses, (std::vector<uint32_t>{100, 100, 100}));
}

TEST_F(InstallRelease, AnOldFileThatStaysInUseIsLeftWithinTwoSeconds) {
    fake::files().files[OLD_FILE] = "previous";
    // Far more failures than there are tries, so the file is never released during the test.
    fake::files().in_use[OLD_FILE] = 1000;
    cleanup_update_leftovers();
    EXPECT_EQ(fake::files().files.count(OLD_FILE), 1u);
    // 19 pauses of 100 ms make 1900 ms, which keeps the clean-up below two seconds. Giving up is
    // silent: the file stays and no box appears.
    EXPECT_EQ(fake::updater().pauses.size(), 19u);
    EXPECT_TRUE(fake::updater().boxes.empty());
}

// Which of the two leftovers carries the read-only mark before the clean-up.
struct LeftoverCase {
    const char* name;
    bool old_read_only;
    bool new_read_only;
};

void PrintTo(const LeftoverCase& c, std::ostream* os) {
    *os << c.name;
}

class ReadOnlyLeftovers : public InstallRelease,
                          public ::testing::WithParamInterface<LeftoverCase> {};

TEST_P(ReadOnlyLeftovers, TheMarkComesOffAndBothGoAtOnce) {
    const LeftoverCase& c = GetParam();
    fake::files().files[OLD_FILE] = "previous";
    fake::files().files[NEW_FILE] = "stray";
    // A read-only file is another obstacle than one in use: waiting would not help, so the mark is
    // taken off and the file deleted without a pause.
    if (c.old_read_only) {
        fake::files().read_only_files.insert(OLD_FILE); // a read-only program, moved aside
    }
    if (c.new_read_only) {
        fake::files().read_only_files.insert(NEW_FILE);
    }
    cleanup_update_leftovers();
    EXPECT_EQ(fake::files().files.count(OLD_FILE), 0u) << c.name;
    EXPECT_EQ(fake::files().files.count(NEW_FILE), 0u) << c.name;
    EXPECT_TRUE(fake::updater().pauses.empty()) << c.name; // no waiting for what cannot go
    EXPECT_EQ(fake::files().files.at(EXE), RUNNING_PROGRAM) << c.name;
}

// All four combinations; "neither" shows that plain leftovers go without a pause as well.
INSTANTIATE_TEST_SUITE_P(Cases, ReadOnlyLeftovers,
                         ::testing::Values(LeftoverCase{"old file read-only", true, false},
                                           LeftoverCase{"new file read-only", false, true},
                                           LeftoverCase{"both read-only", true, true},
                                           LeftoverCase{"neither", false, false}),
                         test::CaseName());

TEST_F(InstallRelease, NoLeftoversMeansNoWaiting) {
    // Files that are not there count as done and not as a failed deletion, so a start without a
    // previous update is not held up.
    cleanup_update_leftovers();
    EXPECT_TRUE(fake::updater().pauses.empty());
    EXPECT_EQ(fake::files().files.at(EXE), RUNNING_PROGRAM);
}

} // namespace
} // namespace zeplar
