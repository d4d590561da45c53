/*
 * Drives the update flow from the question to the release service through the offer to the
 * replaced executable, with network, message boxes, files and threads played by fakes. A test
 * scripts responses and Yes/No answers, runs the flow, then reads the recorded requests, boxes and
 * files. The flows share one pending release: a newer find is stored there, offered later without
 * a new question, and checked again with the service before it is installed. Background flows are
 * held as unstarted thread bodies, so a test decides when one runs and when it is destroyed.
 * Failures must end in a box, or in silence for the start-up check, with the running program still
 * in place.
 */
#include "case_name.h"
#include "release_fixture.h"
#include "updater/release_check.h"
#include "updater/update_texts.h"
#include "updater_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <future>
#include <stdexcept>
#include <system_error>
#include <thread>

namespace zeplar {
namespace {

using test::UpdaterTest;

// A made-up handle, recognisable when the recorded boxes are checked for their owner.
const auto OWNER = reinterpret_cast<WindowHandle>(0x4321);

// A release newer than the running v0.3.0, complete with page, executable and digest. Storing it
// as pending lets a test begin at the offer, as if an earlier check had found it.
ReleaseInfo release_v040() {
    ReleaseInfo release{"v0.4.0", "Zeplar v0.4.0",
                        "https://github.com/vorlan/Zeplar/releases/tag/v0.4.0",
                        "https://github.com/vorlan/Zeplar/releases/download/v0.4.0/Zeplar.exe"};
    release.download_digest = "sha256:" + std::string(64, '0');
    return release;
}

// These tests leave the fixture's language alone, which is why the texts they compare are
// Hungarian.
class UpdateFlow : public UpdaterTest {};

// What the user reads at each end of the flow, in one language. The texts are compared whole, line
// breaks included, so a change of wording has to be made here too.
struct BoxTexts {
    Language language;
    const char* offer_caption;
    const char* offer;
    const char* up_to_date_caption;
    const char* up_to_date;
    const char* error_caption;
    const char* check_error;
    const char* install_error;
    const char* announcement;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// BoxTexts. Without it a failing case would be printed as raw bytes.
void PrintTo(const BoxTexts& c, std::ostream* os) {
    *os << (c.language == Language::English ? "English" : "Hungarian");
}

const BoxTexts HUNGARIAN{
    Language::Hungarian,
    "Zeplar Frissítés elérhető",
    "Új Zeplar verzió érhető el: Zeplar v0.4.0!\n\nJelenlegi verzió: v0.3.0\nLegújabb kiadás: "
    "v0.4.0\n\nSzeretnéd most letölteni és azonnal frissíteni az alkalmazást?",
    "Zeplar Frissítés",
    "A legújabb Zeplar verziót használod (v0.3.0).\nNincs újabb frissítés a GitHubon.",
    "Frissítési hiba",
    "A frissítések keresése során hiba lépett fel:\nWinHttpConnect sikertelen",
    "A frissítés letöltése vagy telepítése sikertelen:\nA letöltött fájl érvénytelen",
    "Új Zeplar verzió érhető el: v0.4.0 (Logo menü)"};

// Only the sentence around a failure follows the language. The reason after the line break, for
// the failed connection and the invalid file, is the same text as in the Hungarian set.
const BoxTexts ENGLISH{
    Language::English,
    "Zeplar Update Available",
    "A new Zeplar version is available: Zeplar v0.4.0!\n\nCurrent version: v0.3.0\nLatest "
    "release: v0.4.0\n\nWould you like to download and update the app now?",
    "Zeplar Update",
    "You are already using the latest Zeplar version (v0.3.0).\nNo newer update available on "
    "GitHub.",
    "Update Error",
    "An error occurred while checking for updates:\nWinHttpConnect sikertelen",
    "Failed to download or install update:\nA letöltött fájl érvénytelen",
    "New Zeplar version available: v0.4.0 (Menu)"};

class UpdateFlowTexts : public UpdaterTest, public ::testing::WithParamInterface<BoxTexts> {};

TEST_P(UpdateFlowTexts, APendingReleaseGoesStraightToTheOffer) {
    const BoxTexts& t = GetParam();
    set_language(t.language);
    set_pending_update(release_v040());
    // No answer is scripted, and the fake then answers No to the offer.
    run_update_flow(OWNER);

    EXPECT_TRUE(fake::updater().requests.empty()); // the service is not asked again
    ASSERT_EQ(fake::updater().boxes.size(), 1u);
    const fake::ShownBox& box = fake::updater().boxes[0];
    EXPECT_EQ(box.owner, OWNER);
    EXPECT_EQ(box.kind, BoxKind::yes_no_question);
    EXPECT_EQ(box.caption, t.offer_caption);
    EXPECT_EQ(box.text, t.offer);
    EXPECT_TRUE(fake::updater().opened_pages.empty()); // No installs nothing
}

TEST_P(UpdateFlowTexts, NoNewerReleaseShowsTheUpToDateBox) {
    const BoxTexts& t = GetParam();
    set_language(t.language);
    // The service lists v0.3.0, the version that is running, so an equal version must not count as
    // newer.
    answer_release_question(fake::ok_response(test::release_document("v0.3.0", "")));
    run_update_flow(OWNER);

    // Comparing the whole list proves that there was one question and no download after it.
    EXPECT_EQ(fake::updater().requests, std::vector<std::string>{api_request()});
    ASSERT_EQ(fake::updater().boxes.size(), 1u);
    EXPECT_EQ(fake::updater().boxes[0].kind, BoxKind::information);
    EXPECT_EQ(fake::updater().boxes[0].caption, t.up_to_date_caption);
    EXPECT_EQ(fake::updater().boxes[0].text, t.up_to_date);
    EXPECT_FALSE(pending_update().has_value());
}

TEST_P(UpdateFlowTexts, AFailedCheckShowsTheErrorBox) {
    const BoxTexts& t = GetParam();
    set_language(t.language);
    run_update_flow(OWNER); // no answer scripted: the connection fails
    ASSERT_EQ(fake::updater().boxes.size(), 1u);
    EXPECT_EQ(fake::updater().boxes[0].kind, BoxKind::error);
    EXPECT_EQ(fake::updater().boxes[0].caption, t.error_caption);
    EXPECT_EQ(fake::updater().boxes[0].text, t.check_error);
}

// The path has four steps: the offer is accepted, the service confirms v0.4.0, the download
// arrives as a web page, and the installation is refused. Box 0 is the offer and box 1 the error.
TEST_P(UpdateFlowTexts, AnInvalidDownloadShowsTheInstallErrorBox) {
    const BoxTexts& t = GetParam();
    set_language(t.language);
    set_pending_update(release_v040());
    // Asked again before it is installed, the service still lists it.
    answer_release_question(fake::ok_response(
        test::release_document("v0.4.0", "sha256:" + std::string(64, '0'))));
    fake::updater().answers = {true};
    // Responses are keyed by host and path without the scheme, whereas the request log puts a
    // space between host and path.
    fake::updater().responses["github.com/vorlan/Zeplar/releases/download/v0.4.0/Zeplar.exe"] =
        fake::ok_response("<html>Not here</html>");
    run_update_flow(OWNER);
    ASSERT_EQ(fake::updater().boxes.size(), 2u);
    EXPECT_EQ(fake::updater().boxes[1].kind, BoxKind::error);
    EXPECT_EQ(fake::updater().boxes[1].caption, t.error_caption);
    EXPECT_EQ(fake::updater().boxes[1].text, t.install_error);
    // The refusal has to come before the running executable is touched.
    EXPECT_EQ(fake::files().files[test::EXE], test::RUNNING_PROGRAM);
}

TEST_P(UpdateFlowTexts, TheAnnouncement) {
    const BoxTexts& t = GetParam();
    EXPECT_EQ(update_announcement(t.language, "v0.4.0"), t.announcement);
}

INSTANTIATE_TEST_SUITE_P(Languages, UpdateFlowTexts, ::testing::Values(HUNGARIAN, ENGLISH),
                         [](const auto& info) {
                             // The returned text becomes part of the test's name, so it must
                             // differ between the parameters and hold only letters, digits or
                             // underscores.
                             return info.param.language == Language::English ? "English"
                                                                             : "Hungarian";
                         });

TEST_F(UpdateFlow, ANewerReleaseIsRememberedAndOffered) {
    answer_release_question(fake::ok_response(test::release_document("v0.4.0", "")));
    run_update_flow(OWNER);
    ASSERT_EQ(fake::updater().boxes.size(), 1u);
    EXPECT_EQ(fake::updater().boxes[0].kind, BoxKind::yes_no_question);
    const auto pending = pending_update();
    ASSERT_TRUE(pending.has_value());
    EXPECT_EQ(pending->tag_name, "v0.4.0");

    // The next flow offers it again without a second question to the service.
    run_update_flow(OWNER);
    // Still one request after two flows: both offers were declined, and the service is asked again
    // about a remembered release only once the user has said Yes.
    EXPECT_EQ(fake::updater().requests.size(), 1u);
    EXPECT_EQ(fake::updater().boxes.size(), 2u);
    EXPECT_EQ(fake::updater().boxes[1].text, fake::updater().boxes[0].text);
}

// The response itself succeeds but its JSON has no tag_name. That is treated as no newer release,
// in contrast to a failed request, which gives an error box.
TEST_F(UpdateFlow, AnAnswerWithoutTagCountsAsUpToDate) {
    answer_release_question(fake::ok_response(R"({"message": "Not Found"})"));
    run_update_flow(OWNER);
    ASSERT_EQ(fake::updater().boxes.size(), 1u);
    EXPECT_EQ(fake::updater().boxes[0].kind, BoxKind::information);
}

TEST_F(UpdateFlow, AnErrorPageIsAnErrorNotAnAnswer) {
    HttpsResponse forbidden;
    forbidden.status = 403;
    // The body carries a tag far above the running version, so a flow that parsed it without
    // looking at the status first would offer v9.0.0.
    forbidden.body = R"({"message": "API rate limit exceeded", "tag_name": "v9.0.0"})";
    forbidden.content_length = forbidden.body.size();
    answer_release_question(forbidden);
    run_update_flow(OWNER);
    ASSERT_EQ(fake::updater().boxes.size(), 1u);
    EXPECT_EQ(fake::updater().boxes[0].kind, BoxKind::error);
    EXPECT_EQ(fake::updater().boxes[0].text, "A frissítések keresése során hiba lépett fel:\n"
                                             "A kiszolgáló HTTP 403 állapottal válaszolt");
    EXPECT_FALSE(pending_update().has_value());
}

// The release's one file is a .zip, which does not count as something to install. Yes then leads
// to the release page in place of a download.
TEST_F(UpdateFlow, YesWithoutAnAssetOpensTheReleasePageOnly) {
    answer_release_question(fake::ok_response(test::release_document(
        "v0.4.0", "", "https://github.com/vorlan/Zeplar/releases/download/v0.4.0/Zeplar.zip")));
    fake::updater().answers = {true};
    run_update_flow(OWNER);
    EXPECT_EQ(fake::updater().opened_pages,
              std::vector<std::string>{"https://github.com/vorlan/Zeplar/releases/tag/v0.4.0"});
    // The one request is the check itself. A release found in this same flow is not asked about a
    // second time after Yes; that step is for remembered ones.
    EXPECT_EQ(fake::updater().requests.size(), 1u); // nothing downloaded
    EXPECT_EQ(fake::updater().boxes.size(), 1u);    // no box follows
}

TEST_F(UpdateFlow, TheStartUpCheckWaitsThenRemembersSilently) {
    answer_release_question(fake::ok_response(test::release_document("v0.4.0", "")));
    startup_update_check();
    // Pauses and requests share this log, so their order is checked too: the wait comes before the
    // network is used.
    EXPECT_EQ(fake::updater().events,
              (std::vector<std::string>{"pause 3000", "get " + api_request()}));
    EXPECT_TRUE(fake::updater().boxes.empty());
    ASSERT_TRUE(pending_update().has_value());
    EXPECT_EQ(pending_update()->tag_name, "v0.4.0");
    EXPECT_EQ(pending_update()->download_url,
              "https://github.com/vorlan/Zeplar/releases/download/v0.4.0/Zeplar.exe");
}

// Runs the check twice, first with nothing scripted and then with the running version as the
// answer. Both requests are counted, so the second outcome cannot come from a check that was
// skipped.
TEST_F(UpdateFlow, TheStartUpCheckDropsErrorsAndOldReleases) {
    startup_update_check(); // the connection fails
    answer_release_question(fake::ok_response(test::release_document("v0.3.0", "")));
    startup_update_check();
    EXPECT_TRUE(fake::updater().boxes.empty());
    EXPECT_FALSE(pending_update().has_value());
    EXPECT_EQ(fake::updater().requests.size(), 2u);
}

// The start-up check asks even though a release is already pending, and the newer answer
// overwrites it; the flow started by the user would have gone straight to the offer for v0.4.0.
TEST_F(UpdateFlow, ANewerFindReplacesTheEarlierOne) {
    set_pending_update(release_v040());
    answer_release_question(fake::ok_response(test::release_document("v0.5.0", "")));
    startup_update_check();
    EXPECT_EQ(pending_update()->tag_name, "v0.5.0");
}

// The place of the running flow is tied to the life of the thread body and not to the end of its
// call. It is still taken after flow() returns and becomes free when the function object is
// destroyed.
TEST_F(UpdateFlow, ASecondFlowWhileOneRunsStartsNothing) {
    auto& threads = fake::updater().threads;
    EXPECT_TRUE(start_update_flow(OWNER));
    EXPECT_FALSE(start_update_flow(OWNER)); // a second click while the first still asks
    ASSERT_EQ(threads.size(), 1u);

    // Moved out and the list cleared so that flow is the sole owner of the body; a copy left in
    // the list would keep the place taken after flow is reset.
    std::function<void()> flow = std::move(threads[0]);
    threads.clear();
    flow();                                 // the connection fails: one error box
    EXPECT_FALSE(start_update_flow(OWNER)); // its thread is not over yet
    EXPECT_TRUE(threads.empty());
    flow = nullptr; // now it is
    EXPECT_EQ(fake::updater().boxes.size(), 1u);

    EXPECT_TRUE(start_update_flow(OWNER));
    EXPECT_EQ(threads.size(), 1u);
}

// Because destruction frees the place, a body that is dropped without ever running does so too.
// Were it freed by the last statement of the flow, a thread that failed to start would block
// updates until the program ended.
TEST_F(UpdateFlow, AFlowThatNeverStartedFreesItsPlace) {
    EXPECT_TRUE(start_update_flow(OWNER));
    fake::updater().threads.clear(); // its thread gone without running it
    EXPECT_TRUE(start_update_flow(OWNER));
    EXPECT_EQ(fake::updater().threads.size(), 1u);
    EXPECT_TRUE(fake::updater().boxes.empty());
}

// A release found earlier (at start-up, say) may have had its file replaced or removed since,
// or a newer one may be out: before it is installed the service is asked again.
class RememberedRelease : public UpdaterTest {
protected:
    // The bytes served as the new executable; the tests derive the digest from them, so the two
    // always agree.
    const std::string program = test::program_bytes(250000);
    // Same tag and file name as the remembered release but another path, so the request log shows
    // which of the two addresses was used.
    const std::string new_url =
        "https://github.com/vorlan/Zeplar/releases/download/v0.4.0/rebuilt/Zeplar.exe";

    void SetUp() override {
        // The base set-up goes first, as it could otherwise undo the language and the pending
        // release set below.
        UpdaterTest::SetUp();
        set_language(Language::English);
        set_pending_update(release_v040()); // its file and digest are gone from the service
    }
    void serve_program_at(const std::string& url) {
        // Cuts off the 8 characters of the scheme to get the host-and-path key under which the
        // fake looks up responses.
        fake::updater().responses[url.substr(std::string("https://").size())] =
            fake::ok_response(program);
    }
};

// The re-check brings the same tag with another address and digest. The tag has not changed, so
// there is no second offer, but download and verification must use the fresh values.
TEST_F(RememberedRelease, IsAskedForAgainAndTheFreshAnswerInstalled) {
    answer_release_question(fake::ok_response(
        test::release_document("v0.4.0", "sha256:" + test::hex_sha256(program), new_url)));
    serve_program_at(new_url);
    fake::updater().answers = {true};
    run_update_flow(OWNER);
    EXPECT_EQ(fake::updater().requests,
              (std::vector<std::string>{api_request(),
                                        "github.com /vorlan/Zeplar/releases/download/v0.4.0/"
                                        "rebuilt/Zeplar.exe"}));
    EXPECT_EQ(fake::updater().boxes.size(), 1u); // the offer, once
    EXPECT_EQ(fake::files().files[test::EXE], program);
    // A completed installation ends the program exactly once, after the file has been replaced.
    EXPECT_EQ(fake::updater().ended, 1);
}

TEST_F(RememberedRelease, ANewerOneOutMeanwhileIsOfferedBeforeAnythingIsInstalled) {
    answer_release_question(fake::ok_response(test::release_document("v0.5.0", "")));
    // Yes to v0.4.0, then No to v0.5.0. The first Yes must not carry over to a release the user
    // has not been shown.
    fake::updater().answers = {true, false};
    run_update_flow(OWNER);
    const auto& boxes = fake::updater().boxes;
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_NE(boxes[0].text.find("Latest release: v0.4.0"), std::string::npos);
    EXPECT_EQ(boxes[1].kind, BoxKind::yes_no_question);
    EXPECT_NE(boxes[1].text.find("Latest release: v0.5.0"), std::string::npos);
    EXPECT_EQ(fake::updater().requests, std::vector<std::string>{api_request()});
    ASSERT_TRUE(pending_update().has_value());
    // Declining the second offer still leaves v0.5.0 remembered in place of v0.4.0.
    EXPECT_EQ(pending_update()->tag_name, "v0.5.0");
    EXPECT_EQ(fake::files().files[test::EXE], test::RUNNING_PROGRAM);
}

// The service now lists just the running version, so the accepted release no longer exists there.
// The user said Yes and gets the up-to-date box as the reply, and the pending release is cleared
// so that it is not offered again.
TEST_F(RememberedRelease, OneWithdrawnMeanwhileIsForgottenAndThePersonTold) {
    answer_release_question(fake::ok_response(test::release_document("v0.3.0", "")));
    fake::updater().answers = {true};
    run_update_flow(OWNER);
    const auto& boxes = fake::updater().boxes;
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[1].kind, BoxKind::information);
    EXPECT_EQ(boxes[1].caption, "Zeplar Update");
    EXPECT_FALSE(pending_update().has_value());
    EXPECT_EQ(fake::files().files[test::EXE], test::RUNNING_PROGRAM);
}

// A failed re-check stops the installation but proves nothing about the release, so the pending
// one is kept. Compare the withdrawn release above, where a real answer clears it.
TEST_F(RememberedRelease, AServiceThatDoesNotAnswerStopsTheInstallation) {
    fake::updater().answers = {true}; // no answer scripted: the connection fails
    run_update_flow(OWNER);
    const auto& boxes = fake::updater().boxes;
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[1].text,
              "An error occurred while checking for updates:\nWinHttpConnect sikertelen");
    EXPECT_EQ(fake::updater().requests, std::vector<std::string>{api_request()});
    EXPECT_TRUE(pending_update().has_value()); // still out there, as far as anyone knows
}

// The re-check belongs to the installation, so declining costs no network traffic.
TEST_F(RememberedRelease, NoIsNoQuestionToTheService) {
    run_update_flow(OWNER); // the offer answered No
    EXPECT_TRUE(fake::updater().requests.empty());
}

// After a failed installation the next "Check for Updates..." asks the service, rather than
// offering the same failing release for ever.
TEST_F(UpdateFlow, AFailedInstallationIsForgottenAndTheNextFlowAsks) {
    answer_release_question(fake::ok_response(
        test::release_document("v0.4.0", "sha256:" + std::string(64, 'a'))));
    fake::updater().responses["github.com/vorlan/Zeplar/releases/download/v0.4.0/Zeplar.exe"] =
        fake::ok_response("<html>gone</html>");
    // One answer for each flow: Yes starts the installation that fails, No declines the offer made
    // by the second flow.
    fake::updater().answers = {true, false};
    run_update_flow(OWNER);
    ASSERT_EQ(fake::updater().boxes.size(), 2u);
    EXPECT_EQ(fake::updater().boxes[1].kind, BoxKind::error);
    EXPECT_FALSE(pending_update().has_value());

    run_update_flow(OWNER);
    // Counts only questions to the service, since the failed download is in the same log. The
    // second one shows that the flow did not start from the remembered release.
    EXPECT_EQ(std::count(fake::updater().requests.begin(), fake::updater().requests.end(),
                         api_request()),
              2);
}

// What escapes the flow ends at its thread's edge, in the error box: a thread that lets an
// exception out ends the whole program.
struct ThrownCase {
    const char* name;
    Language language;
    std::function<void()> thrower;
    bool pending; // a release was found earlier: the exception comes while downloading it
    std::string box;
};

void PrintTo(const ThrownCase& c, std::ostream* os) {
    *os << c.name;
}

class UpdateFlowExceptions : public UpdaterTest, public ::testing::WithParamInterface<ThrownCase> {};

TEST_P(UpdateFlowExceptions, AreCaughtAtTheThreadsEdgeAndShown) {
    const ThrownCase& c = GetParam();
    set_language(c.language);
    if (c.pending) {
        set_pending_update(release_v040());
        answer_release_question(fake::ok_response(
            test::release_document("v0.4.0", "sha256:" + std::string(64, '0'))));
        fake::updater().answers = {true};
    }
    // While checking, the question to the service throws; while downloading, the download.
    fake::updater().on_request = [&c](const std::string& request) {
        // With a pending release the re-check passes through untouched and the next request, the
        // download, throws. Without one the first question throws at once.
        if (!c.pending || request != api_request()) {
            c.thrower();
        }
    };
    ASSERT_TRUE(start_update_flow(OWNER));
    ASSERT_EQ(fake::updater().threads.size(), 1u);
    // Owning the body here lets the test run it on its own thread, where EXPECT_NO_THROW can see
    // an escaping exception, and destroy it later to free the flow's place.
    std::function<void()> thread = std::move(fake::updater().threads[0]);
    fake::updater().threads.clear();
    EXPECT_NO_THROW(thread()) << c.name;
    const auto& boxes = fake::updater().boxes;
    ASSERT_FALSE(boxes.empty()) << c.name;
    // The last box is the one to look at, because in the downloading cases the offer comes before
    // it.
    EXPECT_EQ(boxes.back().kind, BoxKind::error) << c.name;
    EXPECT_EQ(boxes.back().owner, OWNER) << c.name;
    EXPECT_EQ(boxes.back().caption, c.language == Language::English ? "Update Error"
                                                                     : "Frissítési hiba")
        << c.name;
    EXPECT_EQ(boxes.back().text, c.box) << c.name;
    EXPECT_EQ(fake::files().files[test::EXE], test::RUNNING_PROGRAM) << c.name;
    // Over, so another flow can start.
    thread = nullptr;
    EXPECT_TRUE(start_update_flow(OWNER)) << c.name;
}

// The phase decides the first sentence and the exception the second. Running out of memory has its
// own translated wording, another standard exception shows its what() text after "Unexpected
// error:", and a thrown int, which has no text, is reported as unknown.
INSTANTIATE_TEST_SUITE_P(
    Cases, UpdateFlowExceptions,
    ::testing::Values(
        ThrownCase{"memory while checking", Language::English, [] { throw std::bad_alloc(); },
                   false, "An error occurred while checking for updates:\nNot enough memory"},
        ThrownCase{"memory while checking in Hungarian", Language::Hungarian,
                   [] { throw std::bad_alloc(); }, false,
                   "A frissítések keresése során hiba lépett fel:\nNincs elég memória"},
        ThrownCase{"another error while checking", Language::English,
                   [] { throw std::runtime_error("the list broke"); }, false,
                   "An error occurred while checking for updates:\nUnexpected error: the list "
                   "broke"},
        ThrownCase{"something not an exception", Language::Hungarian, [] { throw 7; }, false,
                   "A frissítések keresése során hiba lépett fel:\nVáratlan hiba: ismeretlen"},
        ThrownCase{"memory while downloading", Language::English, [] { throw std::bad_alloc(); },
                   true, "Failed to download or install update:\nNot enough memory"},
        ThrownCase{"memory while downloading in Hungarian", Language::Hungarian,
                   [] { throw std::bad_alloc(); }, true,
                   "A frissítés letöltése vagy telepítése sikertelen:\nNincs elég memória"}),
    test::CaseName());

// Nobody asked for this check, so a failure opens no box. It is called directly here, without a
// thread body around it, so the check itself has to catch the exception.
TEST_F(UpdateFlow, AnExceptionInTheStartUpCheckIsDroppedSilently) {
    fake::updater().on_request = [](const std::string&) { throw std::bad_alloc(); };
    EXPECT_NO_THROW(startup_update_check());
    EXPECT_TRUE(fake::updater().boxes.empty());
    EXPECT_FALSE(pending_update().has_value());
}

// Memory that runs out between the two moves must not leave the executable's name empty.
TEST_F(UpdateFlow, AnExceptionBetweenTheMovesPutsTheProgramBack) {
    ReleaseInfo release = release_v040();
    const std::string program = test::program_bytes(250000);
    // The digest matches the served program, and the re-check repeats it, so verification passes
    // and the flow gets as far as moving files.
    release.download_digest = "sha256:" + test::hex_sha256(program);
    set_pending_update(release);
    answer_release_question(
        fake::ok_response(test::release_document("v0.4.0", *release.download_digest)));
    fake::updater().answers = {true};
    fake::updater().responses["github.com/vorlan/Zeplar/releases/download/v0.4.0/Zeplar.exe"] =
        fake::ok_response(program);
    fake::updater().on_move = [](const std::string& move) {
        // Fails just the move of the new file to the executable's name. The running program has
        // been moved aside by then, and the move that brings it back is let through.
        if (move == std::string(test::NEW_FILE) + " -> " + test::EXE) {
            throw std::bad_alloc();
        }
    };
    ASSERT_TRUE(start_update_flow(OWNER));
    std::function<void()> thread = std::move(fake::updater().threads.at(0));
    EXPECT_NO_THROW(thread());
    // The whole replacement is undone: the old program is back under its name, neither helper file
    // remains, and the program is not ended.
    EXPECT_EQ(fake::files().files[test::EXE], test::RUNNING_PROGRAM);
    EXPECT_EQ(fake::files().files.count(test::OLD_FILE), 0u);
    EXPECT_EQ(fake::files().files.count(test::NEW_FILE), 0u);
    EXPECT_EQ(fake::updater().ended, 0);
    ASSERT_FALSE(fake::updater().boxes.empty());
    EXPECT_EQ(fake::updater().boxes.back().kind, BoxKind::error);
}

// Throws what the std::thread constructor throws when the system cannot create another thread.
void refuse_thread(std::function<void()>) {
    throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
}

void refuse_memory(std::function<void()>) {
    throw std::bad_alloc();
}

TEST(UpdateThreads, AThreadThatCannotStartIsSkippedNotFatal) {
    // Both functions need the same signature, or the braced list would have no single element
    // type. They stand for two ways a start can fail; each must turn into a false return and a
    // body that never runs, not an exception in the caller.
    for (const ThreadStarter starter : {refuse_thread, refuse_memory}) {
        bool ran = false;
        EXPECT_FALSE(start_background([&ran] { ran = true; }, starter));
        EXPECT_FALSE(ran);
    }
}

TEST(UpdateThreads, TheBodyRunsOnAThreadOfItsOwn) {
    // Shared with the thread, which may still be inside set_value when the test goes on.
    auto ran_on = std::make_shared<std::promise<std::thread::id>>();
    auto future = ran_on->get_future();
    ASSERT_TRUE(start_background([ran_on] { ran_on->set_value(std::this_thread::get_id()); },
                                 start_detached_thread));
    // The time limit turns a body that never runs into a failed test instead of a hang. Leaving
    // early does no harm, as the destructor of a promise's future does not wait.
    ASSERT_EQ(future.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    EXPECT_NE(future.get(), std::this_thread::get_id());
}

} // namespace
} // namespace zeplar
