package cargo.bridge;

/**
 * Every host method the game calls, with its parameters, so that an activity implementing it has
 * the names checked by the compiler. The game needs none of them: a method the host lacks is a
 * failed call that the calling code handles. Beside these, a host may offer methods of its own
 * names, which the game reaches by name with the first 1 to 3 of (object name, callback method,
 * callback value).
 *
 * <p>Answers: the host answers through {@link GameBridge#sendMessage} only:
 * <ul>
 *   <li>after a completed reward video, "RewardCallBack" on the object named in ShowVideo (the
 *       value is ignored);
 *   <li>after SetEmail, SetMoreGame, SetPolicy, the named callback method ("setEmail",
 *       "setMoreGame", "setPolicy") on the named object with the entry's value, "-1" hiding the
 *       entry;
 *   <li>after RealName, "notRealName" or "notAdult", no value, on the play-time limiter's object.
 * </ul>
 */
public interface HostMethods {
    // Ads
    void ShowADOnPlay();
    void ShowADOnAnyWhere();
    void ShowTestNative();
    void ShowOPPO();
    void ShowVIVO();
    void ShowADOnFinish();
    void ShowTestChaPing();
    void ShowTestTable();
    void ShowOV();
    void ShowADOnSelectCar();
    void ShowADOnStart();
    void ShowADOnSetting();
    void ShowADOnPause();
    void ShowADOnBack();
    void Show233();
    void ShowSanXing();
    void ShowAD();
    void ShowPause();
    void ShowNext();
    void ShowStart();
    void ShowMore();

    /** Plays a reward video; when it completes, answers callbackMethod on objectName. */
    void ShowVideo(String objectName, String callbackMethod, String callbackValue);

    // The app
    void UnityExit();

    // Service entries and compliance
    void MoreGame();
    void Policy();
    void RealName();

    /** Registers the e-mail entry; answers callbackMethod on objectName with its text or "-1". */
    void SetEmail(String objectName, String callbackMethod, String testValue);

    void SetMoreGame(String objectName, String callbackMethod, String testValue);

    void SetPolicy(String objectName, String callbackMethod, String testValue);
}
