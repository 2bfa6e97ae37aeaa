// MyAds against the Java stand-in behind JNI: what only a real JVM can show.
#if FORGELAND_HAS_JNI
#include <gtest/gtest.h>

#include <string>

#include "BridgeBackends.h"
#include "game/platform_bridge/BridgeNames.h"
#include "engine/java/JavaClass.h"

namespace bridge_test {
namespace {

JvmDriver& Jvm(BridgeRig& rig) { return static_cast<JvmDriver&>(rig.driver()); }

TEST(MyAdsOnJvm, AJavaExceptionInABridgeMethodIsAnErrorNamingItAndTheGameGoesOn) {
    SKIP_WITHOUT_JVM();
    BridgeRig rig(Backend::Jvm);
    ASSERT_TRUE(rig.ok());
    Jvm(rig).standIn.FailNextCall("showBannerAd");
    MyAds& ads = rig.AddAds();  // asks for the banner at creation
    rig.eng.RunSeconds(1);

    auto errors = rig.log.Lines(engine::LogLevel::Error);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].rfind("Java exception in com.forgeland.bridge.BridgeAdManager.showBannerAd: "
                              "java.lang.IllegalStateException: bridge stand-in told to fail showBannerAd",
                              0),
              0u)
        << errors[0];
    EXPECT_TRUE(rig.log.Contains("ShowBannerAd ...")) << "the line is written whether or not the call worked";
    EXPECT_FALSE(rig.log.Contains("AdCallback onAdLoaded ...ShowBannerAd"));

    // A query that throws answers nothing.
    Jvm(rig).standIn.FailNextCall("getScoreUrl");
    EXPECT_EQ(ads.GetScoreUrl(), std::nullopt);
    EXPECT_TRUE(rig.log.Contains("GetScoreUrl ... done "));
    errors = rig.log.Lines(engine::LogLevel::Error);
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_NE(errors[1].find("com.forgeland.bridge.common.AppUtils.getScoreUrl"), std::string::npos) << errors[1];

    // The game goes on: the next calls work, and the timer's video comes and goes.
    EXPECT_EQ(ads.GetScoreUrl(), "https://forgeland.example/rate");
    ads.ShowBannerAd();
    rig.eng.RunSeconds(36);
    EXPECT_TRUE(rig.log.Contains("AdCallback onAdShowed ...ShowBannerAd"));
    EXPECT_EQ(rig.log.Count("ShowInterVideoAd actionClosed ... true"), 2u);
    EXPECT_EQ(rig.log.Lines(engine::LogLevel::Error).size(), 2u);
}

TEST(MyAdsOnJvm, TenThousandBridgeCallsLeaveGlobalReferencesAndProxiesFlat) {
    SKIP_WITHOUT_JVM();
    BridgeRig rig(Backend::Jvm);
    ASSERT_TRUE(rig.ok());
    JvmDriver& jvm = Jvm(rig);
    jvm.SetAdCloseAfter(0.05);  // ads come and go quickly, so thousands of flows end
    MyAds& ads = rig.AddAds();
    auto system = engine::java::JavaClass::Find("java.lang.System");
    ASSERT_TRUE(system);

    int calls = 0;
    // Five calls and a frame: an ad with its proxy, a string query, an int argument, and the
    // banner's slot taken over (its old proxy dropped by Java).
    auto round = [&] {
        ads.ShowInterAd();
        ads.GetPkgName();
        ads.PreloadAd(BridgeAdType::INTER);
        ads.HideBannerAd();
        ads.ShowBannerAd();
        calls += 5;
        rig.eng.Tick();
    };
    struct Counts {
        std::size_t ours;
        std::optional<long> jvm;
        std::size_t proxies;
    };
    auto settle = [&] {
        rig.eng.RunSeconds(1);  // every interstitial has closed
        system->CallStatic("gc");
        rig.jni->ReleaseCollectedProxies();
        return Counts{engine::java::JniBackend::GlobalRefCount(), jvm.standIn.JniGlobalRefs(),
                      rig.jni->LiveProxyCount()};
    };

    while (calls < 1000) round();
    const Counts warm = settle();
    ASSERT_TRUE(warm.jvm) << "this JVM reports its JNI global references";
    while (calls < 10000) round();
    const Counts end = settle();

    EXPECT_EQ(end.ours, warm.ours);
    EXPECT_EQ(end.jvm, warm.jvm) << "the JVM's own count";
    EXPECT_LE(end.proxies, warm.proxies);
    EXPECT_LE(end.proxies, 2u) << "only the live banner's proxy, and perhaps one not yet collected";
    EXPECT_EQ(rig.log.Count("AdCallback onAdClosed ...ShowInterAd"), 2000u) << "every interstitial closed";
    EXPECT_TRUE(rig.log.Lines(engine::LogLevel::Error).empty());
}

}  // namespace
}  // namespace bridge_test
#endif
