// The bases of the application's browser callbacks: observe addresses, rewriting and the
// decoding of escapes.
#include <gtest/gtest.h>

#include <string>

#include "browser/jqMozillaCallBacks.h"

namespace {

const char kPrefix[] = "http://www.vastoria.example/observe?topic=";

} // namespace

TEST(ContentPolicyCallBack, ObserveAddressesGiveTheirTopicAndDecodedData)
{
    struct Case
    {
        std::string url;
        bool observe;
        const char* topic;
        const char* data;
    };
    // Escapes decode to raw bytes with no character set check, so %e9 stays a lone byte. An escape
    // that is cut short or not hexadecimal stays as written, and a decoded %00 ends the text.
    const Case cases[] = {
        {std::string(kPrefix) + "JQTOPIC&load=x%20y", true, "JQTOPIC", "load=x y"},
        {std::string(kPrefix) + "JQTOPIC&a&b%26c", true, "JQTOPIC", "a&b&c"},
        {std::string(kPrefix) + "JQTOPIC", true, "kept", "kept"},
        {std::string(kPrefix) + "&data", true, "", "data"},
        {std::string(kPrefix) + "T&%e9t%C3%A9", true, "T", "\xe9t\xc3\xa9"},
        {std::string(kPrefix) + "T&50%", true, "T", "50%"},
        {std::string(kPrefix) + "T&%4", true, "T", "%4"},
        {std::string(kPrefix) + "T&%zz%4g", true, "T", "%zz%4g"},
        {std::string(kPrefix) + "T&%00x", true, "T", ""},
        {"HTTP://www.vastoria.example/observe?topic=JQTOPIC&x", false, "kept", "kept"},
        {"http://www.vastoria.example/observe?topic", false, "kept", "kept"},
        {"", false, "kept", "kept"},
    };
    AContentPolicyCallBack callBack{AString(kPrefix)};
    for (const Case& c : cases) {
        // The preset shows when the outputs are left alone: on a refusal, and also for an observe
        // address with no &, which still answers 1.
        AString topic("kept");
        AString data("kept");
        EXPECT_EQ(callBack.parseObserveUrl(c.url.c_str(), topic, data), c.observe ? 1 : 0) << c.url;
        EXPECT_STREQ(topic.text(), c.topic) << c.url;
        EXPECT_STREQ(data.text(), c.data) << c.url;
        EXPECT_EQ(callBack.parseExtraUrl(c.url.c_str(), topic, data), 0);
    }
}

TEST(ContentPolicyCallBack, OnlyAChangedAddressIsARewrite)
{
    struct Upper : AContentPolicyCallBack
    {
        Upper() : AContentPolicyCallBack(AString(kPrefix)) {}
        AString mapUrl(const char* url) override
        {
            std::string text = url;
            // toupper is undefined for negative values, hence the step through unsigned char.
            for (char& c : text)
                c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            return AString(text.c_str());
        }
    };
    AContentPolicyCallBack plain{AString(kPrefix)};
    Upper upper;
    struct Case
    {
        AContentPolicyCallBack* callBack;
        const char* url;
        int16_t rewritten;
        const char* newUrl;
    };
    // The answer comes from comparing mapUrl's result with the input. An address already in
    // capitals maps to itself and answers 0, yet the output still receives it.
    const Case cases[] = {
        {&plain, "http://a.example/x", 0, "http://a.example/x"},
        {&upper, "http://a.example/x", 1, "HTTP://A.EXAMPLE/X"},
        {&upper, "HTTP://A.EXAMPLE/X", 0, "HTTP://A.EXAMPLE/X"},
    };
    for (const Case& c : cases) {
        AString out;
        EXPECT_EQ(c.callBack->rewriteUrl("a.example", c.url, out), c.rewritten) << c.url;
        EXPECT_STREQ(out.text(), c.newUrl);
    }
}

TEST(BrowserCallBacks, DefaultAnswers)
{
    AAlertCallBack alert;
    EXPECT_EQ(alert.canAlert(nullptr), 0);
    // Without an application nothing is shown; the answer stays the same.
    AJSAppFunCallBack script;
    EXPECT_STREQ(script.call("f", 3, "a").text(), "returned value");
}
