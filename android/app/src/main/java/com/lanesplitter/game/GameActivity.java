package com.lanesplitter.game;

import android.content.Intent;
import android.net.Uri;
import android.util.Log;
import android.widget.Toast;
import java.util.Locale;
import org.libsdl.app.SDLActivity;

/**
 * The game's host activity: runs the game (SDL) and offers it the host operations it calls by
 * name. Static operations are called on this class, integer ones on the running activity. An ad
 * kit plugs in where the placeholders below are; its callbacks answer through GameBridge.
 */
public class GameActivity extends SDLActivity {
    private static final String TAG = "LaneSplitter";
    private static GameActivity current;

    // Ad types: 0 no ads, 1 to 3 set the interstitial interval on the game's side.
    private static final int AD_TYPE = 3;
    // Language codes the game maps to its language types: 1 Chinese, 0 English, others beside.
    private static final int LANGUAGE_CHINESE = 1, LANGUAGE_ENGLISH = 0;

    @Override
    protected String[] getLibraries() {
        return new String[] {"SDL2", "main"};
    }

    @Override
    protected void onCreate(android.os.Bundle state) {
        super.onCreate(state);
        current = this;
    }

    @Override
    protected void onDestroy() {
        GameBridge.send("keldaExitGame");
        if (current == this) current = null;
        super.onDestroy();
    }

    private static void onUi(Runnable r) {
        GameActivity a = current;
        if (a != null) a.runOnUiThread(r);
    }

    // --- static operations -------------------------------------------------------------------

    public static void showBanner() { Log.i(TAG, "showBanner"); }

    public static void showInsert() { Log.i(TAG, "showInsert"); }

    /** No ad kit: the video counts as watched. An ad kit sends onVideoShow, then one of the others. */
    public static void showVideo() {
        Log.i(TAG, "showVideo");
        GameBridge.send("onVideoShow");
        GameBridge.send("onVideoComplete");
    }

    public static void yszc() { open("https://lanesplitter.example/privacy"); }

    public static void more() { open("https://lanesplitter.example/games"); }

    public static void exitGame() {
        onUi(() -> {
            GameActivity a = current;
            if (a != null) a.finish();
        });
    }

    public static void androidToast(final String text) {
        onUi(() -> {
            GameActivity a = current;
            if (a != null) Toast.makeText(a, text, Toast.LENGTH_SHORT).show();
        });
    }

    public static void enterTarnGameCenter() {
        open("https://lanesplitter.example/store");
        GameBridge.send("enterTarnGameCenterSucccess");
    }

    private static void open(final String url) {
        onUi(() -> {
            GameActivity a = current;
            if (a != null) a.startActivity(new Intent(Intent.ACTION_VIEW, Uri.parse(url)));
        });
    }

    // --- integer operations of the activity ------------------------------------------------------

    public int getGGtype() { return AD_TYPE; }

    public int getLanguageType() {
        return Locale.getDefault().getLanguage().equals("zh") ? LANGUAGE_CHINESE : LANGUAGE_ENGLISH;
    }
}
