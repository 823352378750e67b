/*
 * Tests the enforcement and throw macros. A failed V3D_ENFORCE throws a GeneralException whose
 * text names the expression, the message and the source file, and whose line is the line of the
 * macro. The checked value is judged by its type: BOOL, pointer, HRESULT or Ptr handle. The reason
 * variant adds its reason text only when the check fails. failureOf runs a check and hands back
 * the caught text.
 */
#include "V3D_ExceptionBase.h"
#include "V3D_Ptr.h"
#include "V3D_SharedObject.h"
#include "windows.h"

#include <gtest/gtest.h>

using namespace Vantor3D;

namespace {
// Returns the what() text of a GeneralException thrown by check, or an empty string when check
// returns normally. Other exception types pass through uncaught.
std::string failureOf(const std::function<void()>& check)
{
    try {
        check();
    } catch (const GeneralException& e) {
        return e.what();
    }
    return "";
}
}

TEST(Enforce, TextNamesExpressionMessageAndFile)
{
    const int answer = 41;
    // The macro sits on the next source line, so the line it reports is this one plus one.
    const int line = __LINE__ + 1;
    // answer is 41, so this check always fails.
    auto check = [&] { V3D_ENFORCE(answer == 42, "No answer"); };
    EXPECT_EQ(failureOf(check),
              "Enforcement 'answer == 42' failed with message 'No answer' in file 'tests/test_exceptions.cpp'");
    try {
        check();
    } catch (const GeneralException& e) {
        EXPECT_EQ(e.getLine(), line);
        GeneralException copy(e);
        EXPECT_STREQ(copy.what(), e.what());
        EXPECT_EQ(copy.getLine(), e.getLine());
    }
}

TEST(Enforce, TellsValueKindsApartByType)
{
    struct Object : SharedObject {};
    int value = 0;
    // BOOL is an integer type; TRUE must pass and FALSE must fail.
    const BOOL yes = TRUE, no = FALSE;
    EXPECT_NO_THROW(V3D_ENFORCE(yes, "bool"));
    EXPECT_THROW(V3D_ENFORCE(no, "bool"), GeneralException);
    EXPECT_NO_THROW(V3D_ENFORCE(&value, "pointer"));
    int* none = nullptr;
    EXPECT_THROW(V3D_ENFORCE(none, "pointer"), GeneralException);
    // S_FALSE is a nonzero success code and passes, so an HRESULT is judged by success or failure
    // and not by whether it is zero. HRESULT(-1) is negative and fails.
    EXPECT_NO_THROW(V3D_ENFORCE(S_FALSE, "success code"));
    EXPECT_NO_THROW(V3D_ENFORCE(S_OK, "success"));
    EXPECT_THROW(V3D_ENFORCE(E_FAIL, "failure"), GeneralException);
    EXPECT_THROW(V3D_ENFORCE(HRESULT(-1), "failure"), GeneralException);

    Ptr<Object> full(new Object);
    Ptr<Object> empty;
    EXPECT_NO_THROW(V3D_ENFORCE(full, "handle"));
    EXPECT_THROW(V3D_ENFORCE(empty, "handle"), GeneralException);
    // A strong count of 1 after the check shows that any copy the macro made of the handle has
    // been released.
    EXPECT_EQ(full.getStrongCount(), 1);  // the copy made for the check is gone
}

// The reason comes from the failed call, so it is asked for after the value was made, and
// only when the check fails.
TEST(Enforce, WithReasonAddsTheReasonAfterTheMessage)
{
    std::string platform = "not called yet";
    int asked = 0;
    // Counts the calls, to show the reason is evaluated only for the failing check.
    auto reason = [&] {
        ++asked;
        return platform;
    };
    auto create = [&] {
        platform = "No display";
        // platform is changed before null is returned, so a reason read after the call sees "No
        // display" and not the first text.
        return static_cast<int*>(nullptr);
    };
    EXPECT_EQ(failureOf([&] { V3D_ENFORCE_WITH_REASON(create(), "Unable to create", reason()); }),
              "Enforcement 'create()' failed with message 'Unable to create' in file "
              "'tests/test_exceptions.cpp': No display");
    int value = 0;
    EXPECT_NO_THROW(V3D_ENFORCE_WITH_REASON(&value, "Unable to create", reason()));
    // Only the first check, which failed, asked for the reason.
    EXPECT_EQ(asked, 1) << "a check that passes asks for no reason";
}

TEST(Enforce, WithoutMessageGivesGeneralException)
{
    try {
        V3D_ENFORCE_SILENT(false);
        FAIL();
    } catch (const GeneralException& e) {
        EXPECT_STREQ(e.what(), "General exception");
        // The macro is four lines above this one.
        EXPECT_EQ(e.getLine(), __LINE__ - 4);
    }
}

TEST(ThrownError, FormAndLongTexts)
{
    // A 300-character message shows that the formatted text is not cut to a fixed length.
    const std::string longMessage(300, 'x');
    try {
        V3D_THROW(NotImplementedException, longMessage);
    } catch (const ExceptionBase& e) {
        EXPECT_EQ(std::string(e.what()),
                  "Exception '" + longMessage + "' occured in file 'tests/test_exceptions.cpp'");
    }
}

TEST(ExceptionBase, MessageBoxTitleAndStyle)
{
    std::string caption, text;
    UINT style = 99;
    SetMessageBoxSink([&](const std::string& c, const std::string& t, UINT s) {
        caption = c;
        text = t;
        style = s;
    });
    // For this GeneralException the box text is the message exactly as given.
    GeneralException("It broke", 3).showMessageBox();
    SetMessageBoxSink(nullptr);
    EXPECT_EQ(caption, "VANTOR Exception");
    EXPECT_EQ(text, "It broke");
    EXPECT_EQ(style, MB_OK);
}
