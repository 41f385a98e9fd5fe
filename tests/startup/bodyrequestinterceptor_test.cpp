/*
 * Checks, without a browser or network, the two static decisions of BodyRequestInterceptor:
 * whether a request carries a body, judged from its method and navigation type together, and which
 * name is given to its sender.
 */
#include "app/bodyrequestinterceptor.h"

#include <gtest/gtest.h>

namespace {

using Info = QWebEngineUrlRequestInfo;

// One row of the table: the two inputs, the expected answer, and the reason printed when the row
// fails.
struct BodyCase {
  const char* method;
  Info::NavigationType type;
  bool sends;
  const char* why;
};

TEST(BodyRequestInterceptor, TellsWhichRequestsSendABody) {
  // POST appears with several navigation types because the method alone does not decide: a reload
  // counts as sending, going through history does not.
  const BodyCase cases[] = {
      {"POST", Info::NavigationTypeFormSubmitted, true, "a form"},
      {"POST", Info::NavigationTypeOther, true, "a script's fetch or a frame's form"},
      {"post", Info::NavigationTypeLink, true, "the method in any case"},
      {"PUT", Info::NavigationTypeOther, true, "any method but the three"},
      {"DELETE", Info::NavigationTypeOther, true, "any method but the three"},
      {"PATCH", Info::NavigationTypeOther, true, "any method but the three"},
      {"POST", Info::NavigationTypeReload, true, "a reload sends a form's page again"},
      {"POST", Info::NavigationTypeBackForward, false, "history is read from the cache alone"},
      {"GET", Info::NavigationTypeFormSubmitted, false, "a form sent by GET has no body"},
      {"HEAD", Info::NavigationTypeOther, false, "no body"},
      {"OPTIONS", Info::NavigationTypeOther, false, "a preflight has no body"},
      {"", Info::NavigationTypeOther, false, "no method is a GET"},
  };
  for (const BodyCase& c : cases)
    EXPECT_EQ(BodyRequestInterceptor::sendsBody(c.method, c.type), c.sends)
        << c.method << ": " << c.why;
}

TEST(BodyRequestInterceptor, NamesTheSender) {
  EXPECT_EQ(BodyRequestInterceptor::senderOf(Info::ResourceTypeMainFrame), "mainFrame");
  EXPECT_EQ(BodyRequestInterceptor::senderOf(Info::ResourceTypeSubFrame), "subFrame");
  // Every type listed here shares one name; the streamed type number tells which one failed.
  for (Info::ResourceType type : {Info::ResourceTypeXhr, Info::ResourceTypePing,
                                  Info::ResourceTypeSubResource, Info::ResourceTypeUnknown})
    EXPECT_EQ(BodyRequestInterceptor::senderOf(type), "script") << type;
}

}  // namespace
