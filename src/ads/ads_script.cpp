/*
 * Ties the empty methods to their binding names; a changed string would leave scenes that still
 * use the old name without a target.
 */
#include "ads/ads_script.hpp"

namespace ads {

void AdsScript::describe(platform::ClassBuilder<AdsScript>& c) {
    c.name("AdsScript")
        .method<&AdsScript::AdmobInter>("AdmobInter")
        .method<&AdsScript::Heyzap>("Heyzap")
        .method<&AdsScript::StartApp>("StartApp")
        .method<&AdsScript::Applovin>("Applovin")
        .method<&AdsScript::EngineAds>("EngineAds");
}

}  // namespace ads
