/*
 * Holds compile-time numbers, names and texts for the game, with no state and nothing to
 * initialise. The members are static constexpr, hence implicitly inline, and need no definition in
 * a source file. Texts are string_views over literals that live as long as the program, so a
 * caller may keep one, but must convert it explicitly where a std::string is wanted. The nested
 * structs scope names that would otherwise clash: Player is in both Tags and LayerName, Enemy in
 * both Tags and Effect.
 */
#pragma once
#include <array>
#include <cstdint>
#include <string_view>

// The game's fixed numbers and names.
struct Const {
    static constexpr int MaxYear = 3000;
    static constexpr int DefaultWeaponYear = 2;
    static constexpr int DefaultWeaponLv = 1;
    static constexpr int DefaultIncomeLv = 1;
    // By the formula given at CommonFunction::GetWeaponYear, 2 × level − 2, level 13 starts at
    // year 24 and level 1 at year 0.
    static constexpr int MaxWeaponLv = 13;
    static constexpr int MaxIncomeLv = 13;
    static constexpr int ShareGem = 2000;
    static constexpr int Multip_GameOver = 5;
    // The float nearest to 1/3, slightly above it; added three times from 0 it rounds to exactly
    // 1.0f.
    static constexpr float GiftAddProgree = 0.33333334f;
    static constexpr float GiftAddTime = 1.0f;
    static constexpr uint32_t SKINID_SIGN = 301;
    static constexpr int AdFreeCoin = 1000;
    static constexpr int ShareCoin = 200;
    static constexpr int BASE_COIN = 50;
    // Below the 32-bit limit of 2147483647, which leaves 147483648 of headroom before an addition
    // overflows.
    static constexpr int MAXINT = 1999999999;
    // Times Multip_GameOver (5) this is 1999999995, still below MAXINT.
    static constexpr int MAXSETTLEMENT = 399999999;
    static constexpr int Box_AwardBest = 1888;
    static constexpr std::string_view TipSkinLock = "您还没有获得这个皮肤哦!";
    static constexpr std::string_view TipCoinNotEnough = "金钱不足";
    static constexpr std::string_view TipOnhookIncome = "请连接网络后才能领取离线收益哦！";
    static constexpr std::string_view TipNoAd = "广告暂未加载，请稍后再试！";

    // Ad scene keys of rewarded requests: the place in the game each comes from.
    static constexpr std::string_view AD_GAMEOVER = "gameover";
    static constexpr std::string_view AD_GIFTOPEN = "giftopen";
    static constexpr std::string_view AD_SHOPSKIN = "shopskin";
    // This key, AD_EXTRABONUS and AD_ONHOOK repeat their identifier while the others are
    // lower-case words, so a key can't be derived from its constant's name.
    static constexpr std::string_view AD_SHOPEPIC = "AD_SHOPEPIC";
    static constexpr std::string_view AD_UPGRADEGROUP = "upgradegroup";
    static constexpr std::string_view AD_ROULETTE = "roulette";
    static constexpr std::string_view AD_SIGNIN = "signin";
    static constexpr std::string_view AD_STARTREWARD = "startreward";
    static constexpr std::string_view AD_BOX_ONE = "boxone";
    static constexpr std::string_view AD_BOX_THREE = "boxthree";
    static constexpr std::string_view AD_EXTRABONUS = "AD_EXTRABONUS";
    static constexpr std::string_view AD_COINFREE = "coinfree";
    static constexpr std::string_view AD_ONHOOK = "AD_ONHOOK";

    static constexpr std::array<int, 7> SignInCoin = {588, 888, 1288, 1588, 2088, 2688, 8888};
    static constexpr std::array<int, 3> StartYear = {30, 50, 70};
    // 66, 88, 168 and 188 appear twice, so a uniform pick of an index yields each of them 2 times
    // in 10, but 666 or 888 once in 10. The size is part of the type: removing a value without
    // lowering it leaves a 0 at the end.
    static constexpr std::array<int, 10> Box_Award_Nomal = {66, 88, 168, 188, 66, 88, 168, 188, 666, 888};
    static constexpr std::array<int, 3> BoxBestAwardCount = {50, 150, 200};
    // Each price doubles the one before: index i costs 1500 × 2^i, so index 4 costs 24000.
    static constexpr std::array<int, 5> SkinPrice_Coin = {1500, 3000, 6000, 12000, 24000};

    struct Tags {
        static constexpr std::string_view Player = "Player";
        static constexpr std::string_view Enemy = "Enemy";
        static constexpr std::string_view CurveCtl = "CurveCtl";
        static constexpr std::string_view Unit = "Unit";
        static constexpr std::string_view Coin = "Coin";
        static constexpr std::string_view Obstacle = "Obstacle";
        static constexpr std::string_view Road = "Road";
    };
    struct Sound {
        static constexpr std::string_view BtnClick = "ButtonSound";
        static constexpr std::string_view CoinClaim = "CoinClaim";
        static constexpr std::string_view GameWin = "GameWin";
        static constexpr std::string_view BeHit = "BeHit";
        static constexpr std::string_view GotUnit = "GotUnit";
        // The runner reaching a later era (the banner over the runner).
        static constexpr std::string_view EraUp = "EraUp";
        // Lists every sound named above. A new sound needs an entry here and a larger size, and
        // must be declared before this line because the initialiser can use only earlier members.
        static constexpr std::array<std::string_view, 6> AllEffectSounds = {BtnClick, CoinClaim, GameWin,
                                                                            BeHit,    GotUnit,   EraUp};
    };
    struct Effect {
        static constexpr std::string_view LevelUp = "jiacheng";
        static constexpr std::string_view LevelDown = "chongji";
        static constexpr std::string_view GoodUnit = "xishou";
        static constexpr std::string_view BadUnit = "shouji";
        static constexpr std::string_view BadGate = "fangshe";
        static constexpr std::string_view Enemy = "chongji_hong";
        static constexpr std::string_view ActiveAcceleration = "BQ";
        static constexpr std::string_view Magnet = "XTS";
        static constexpr std::string_view Invincible = "FHZ";
        static constexpr std::string_view FireTrail = "WY";
    };
    struct Path {
        // {0} is the placeholder form StringFormatter::Format fills in GateInfo::ToString; "coin"
        // put into Image gives "Image/coin".
        static constexpr std::string_view LvPoint = "Prefabs/LvPoint/{0}";
        static constexpr std::string_view Image = "Image/{0}";
        static constexpr std::string_view SkinModelShow = "Prefabs/Car/{0}";
    };
    struct LayerName {
        static constexpr std::string_view Player = "Player";
    };
    struct PlayerPrefsKey {
        static constexpr std::string_view Level = "Level_";
        static constexpr std::string_view ChallengeLv = "ChallengeLv_";
    };
    struct TimerConfig {
        static constexpr float Delay_ToSettlement = 3.5f;
    };
};
