// The rules of the IchibaItem/Search service that Kobanu keeps to without asking it: its times,
// its keyword rules, its refusals, its versions and the Origin it checks.
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "service/check_outcome.h"
#include "service/fetch_page.h"
#include "service/ichiba/keyword_rules.h"
#include "service/ichiba/sale_window.h"
#include "service/ichiba/service_versions.h"
#include "service/outcome_text.h"

namespace service {

namespace {

constexpr int64_t kDecember7Utc = 1796601600;  // 2026-12-07 00:00 UTC, 09:00 in Japan

TEST(ServiceRules, TimesAreJapanTimeUnlessTheyNameTheirOffset) {
  for (const auto& [text, seconds] : std::vector<std::pair<const char*, int64_t>>{
           {"2026-12-07 09:00", kDecember7Utc},
           {"2026-12-07 09:00:30", kDecember7Utc + 30},
           {"2026-12-07T09:00:00+09:00", kDecember7Utc},
           {"2026-12-07T09:00:00.250+0900", kDecember7Utc},
           {"2026-12-07T00:00:00Z", kDecember7Utc},
           {"2026-12-06T19:00-05:00", kDecember7Utc},
           {"2027-03-01 09:00", kDecember7Utc + 84 * 86400},  // across the year's end
       }) {
    EXPECT_EQ(ServiceTimeSeconds(text), seconds) << text;
  }
  for (const char* text :
       {"", "2026-12-07", "2026/12/07 09:00", "2026-13-01 00:00", "2026-12-07 24:00",
        "2026-12-07 09:00 JST", "2026-12-07 09:00+9", "２０２６-12-07 09:00"}) {
    EXPECT_FALSE(ServiceTimeSeconds(text)) << text;
  }
}

TEST(ServiceRules, ASaleRunsFromItsStartUpToItsEndAndEndsOnce) {
  const int64_t now = kDecember7Utc;  // 09:00 in Japan
  const SaleWindow running{"2026-12-07 08:00", "2026-12-07 10:00"};
  const SaleWindow endsNow{"2026-12-07 08:00", "2026-12-07 09:00"};
  const SaleWindow startsNow{"2026-12-07 09:00", "2026-12-07 11:00"};
  const SaleWindow endedEarlier{"2026-12-07 06:00", "2026-12-07 07:00"};
  const SaleWindow unread{"soon", "later"};
  EXPECT_EQ(SaleVerdict({running}, now, now - 3600), 1);
  EXPECT_EQ(SaleVerdict({startsNow}, now, now - 3600), 1);
  EXPECT_EQ(SaleVerdict({endsNow}, now, now - 3600), -2);
  EXPECT_EQ(SaleVerdict({endsNow}, now, now), 0);  // it ended by the previous reading
  EXPECT_EQ(SaleVerdict({endedEarlier}, now, now - 3600), 0);
  EXPECT_EQ(SaleVerdict({endsNow, running, unread}, now, now - 3600), 1);
  EXPECT_EQ(SaleVerdict({unread, {"", ""}}, now, now - 3600), 0);
  EXPECT_EQ(SaleVerdict({}, now, now - 3600), 0);
}

// Keywords in code page 932, as the settings keep them.
TEST(ServiceRules, KeywordsKeepToTheDocumentedRules) {
  const auto word = [](const std::string& keyword) {
    const ServiceKeyword prepared = ServiceKeywordOf(keyword);
    return prepared.problem ? "refused: " + prepared.problem->word : prepared.words;
  };
  EXPECT_EQ(word("PS \x8E\x9E"), "PS \xE6\x99\x82");  // 時: one full-width character will do
  EXPECT_EQ(word("\x82\x54"), "\xEF\xBC\x95");        // ５, a full-width digit
  EXPECT_EQ(word("\x82\xA0\x82\xA2"), "\xE3\x81\x82\xE3\x81\x84");  // あい
  EXPECT_EQ(word("PS G"), "refused: G");
  EXPECT_EQ(word("\xB1"), "refused: \xEF\xBD\xB1");      // ｱ, half-width katakana
  EXPECT_EQ(word("\x81\x9A"), "refused: \xE2\x98\x85");  // ★, a symbol alone
  EXPECT_EQ(word("\x81\x40 \x81\x40"), "refused: ");     // blanks only: no word

  // 128 half-width characters in all, a full-width one counting two.
  EXPECT_EQ(word(std::string(128, 'a')), std::string(128, 'a'));
  EXPECT_EQ(word(std::string(129, 'a')), "refused: ");
  std::string kanji;
  for (int i = 0; i < 64; ++i) kanji += "\x8E\x9E";
  EXPECT_EQ(word(kanji).substr(0, 3), "\xE6\x99\x82");
  EXPECT_EQ(word(kanji + "a"), "refused: ");
  EXPECT_EQ(ServiceKeywordOf(kanji + "a").problem->width, 129u);
}

TEST(ServiceRules, EveryFormOfARefusalHasItsOutcome) {
  struct Case {
    int status;
    const char* error;
    const char* description;
    Failure failure;
  };
  for (const Case& c : std::vector<Case>{
           {400, "wrong_parameter", "API Configuration not found", Failure::kRetiredVersion},
           {403, "CLIENT_IP_NOT_ALLOWED", "", Failure::kIpNotAllowed},
           {403, "REQUEST_CONTEXT_BODY_HTTP_REFERRER_MISSING", "", Failure::kReferrerMissing},
           {403, "HTTP_REFERRER_NOT_ALLOWED", "", Failure::kReferrerNotAllowed},
           {403, "INVALID_ACCESS_KEY", "", Failure::kCredentials},
           {401, "INVALID_ACCESS_KEY", "", Failure::kCredentials},
           {403, "Invalid Access Key", "", Failure::kCredentials},
           {400, "accessKey must be present as a query parameter or in the header", "",
            Failure::kCredentials},
           {400, "wrong_parameter", "specify valid applicationId", Failure::kCredentials},
           {400, "wrong_parameter", "keyword parameter is not valid", Failure::kKeywordRefused},
           {400, "wrong_parameter", "keyword must be under 128 length", Failure::kKeywordRefused},
           {429, "too_many_requests",
            "number of allowed requests has been exceeded for this API. please try again soon.",
            Failure::kTooManyRequests},
           {429, "", "Rate limit is exceeded. Try again in 1 seconds.", Failure::kTooManyRequests},
           {500, "system_error", "api logic error", Failure::kServiceDown},
           {503, "service_unavailable", "IchibaItem/Search is under maintenance",
            Failure::kServiceDown},
           {404, "not_found", "not found", Failure::kServiceError},
       }) {
    EXPECT_EQ(FailureOfAnswer(c.status, c.error, c.description), c.failure)
        << c.status << " " << c.error << " " << c.description;
  }
  const CheckOutcome failed = Failed(Failure::kIpNotAllowed, "u", "CLIENT_IP_NOT_ALLOWED", 403);
  const OutcomeText text = TextOf(failed);
  EXPECT_EQ(text.log.find("service error 403: CLIENT_IP_NOT_ALLOWED — 原因: "), 0u);
  EXPECT_NE(text.log.find(text.cause + " 対処: " + text.fix), std::string::npos);
  EXPECT_EQ(text.brief, "確認できません: 登録IPと異なります");
  EXPECT_FALSE(failed.Answered());
}

TEST(ServiceRules, VersionsAndOrigins) {
  EXPECT_EQ(VersionOf("https://h/ichibams/api/IchibaItem/Search/20220601"), "20220601");
  EXPECT_FALSE(VersionOf("https://h/ichibams/api/IchibaItem/Search/"));
  EXPECT_FALSE(VersionOf("https://h/ichibams/api/IchibaItem/Search/2022060a"));
  EXPECT_FALSE(VersionOf("https://h/ichibams/api/IchibaItem/Search/202206011"));
  EXPECT_EQ(WithVersion("https://h/p/Search/20220601", "20260701"), "https://h/p/Search/20260701");

  EXPECT_EQ(OriginOf("https://kobanu.example/a/b?x=1#y"), "https://kobanu.example");
  EXPECT_EQ(OriginOf("https://kobanu.example:8443"), "https://kobanu.example:8443");
  EXPECT_EQ(OriginOf("https://me:secret@kobanu.example:8443/x"), "https://kobanu.example:8443");
  EXPECT_EQ(OriginOf("kobanu.example"), "kobanu.example");
}

}  // namespace

}  // namespace service
