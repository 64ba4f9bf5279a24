package kvdemo;

import java.io.File;
import java.io.FileDescriptor;
import java.io.FileOutputStream;
import java.io.IOException;
import java.io.PrintStream;
import java.nio.charset.StandardCharsets;
import java.util.List;

import com.quenlo.inkwarden5.engine.Config;
import com.quenlo.inkwarden5.engine.Editor;
import com.quenlo.inkwarden5.engine.Marovia;
import com.quenlo.inkwarden5.engine.OS;
import com.quenlo.inkwarden5.engine.Settings;
import com.quenlo.inkwarden5.engine.Storage;

/**
 * Types pinyin on the Chinese qwerty keyboard through the engine, key by key: after each key it
 * shows the composing text and the first candidate page; at each space it selects the best
 * candidate. Then it selects a word further down a page and types the same letters again: the
 * learned word has risen.
 */
public final class PinyinDemo {
    // The words typed, and the words meant (traditional, as the data gives them).
    private static final String[] KEYS = {"nihao", "zhongguo", "women"};
    private static final String[] MEANT = {"\u4F60\u597D", "\u4E2D\u570B", "\u6211\u5011"};
    // The letters typed to show learning, and the place on their first page of the word selected.
    private static final String LEARNED_KEYS = "shi";
    private static final int LEARNED_PLACE = 4;

    // Host setting ids.
    private static final int SETTING_PREDICTION = 2;
    private static final int SETTING_CURRENT_LANGUAGE = 10;
    private static final int SETTING_LEARN_SELECTIONS = 32;
    private static final int SETTING_PINYIN_SCHEME = 51;
    private static final int FULL_PINYIN = 1;

    private final Editor editor = new Editor();
    private final Marovia marovia = new Marovia(editor);

    private PinyinDemo() {}

    public static void main(String[] args) throws IOException {
        // Han characters print as they are whatever the locale.
        System.setOut(new PrintStream(new FileOutputStream(FileDescriptor.out), true,
                                      StandardCharsets.UTF_8));
        EnglishDemo.runOnCopies(args, "usage: PinyinDemo <folder>... (the startup scripts, the"
                                      + " pinyin scripts and the pinyin images)",
                                folder -> new PinyinDemo().run(folder));
    }

    /** The demo's settings: Chinese in full pinyin, prediction and learning of selections. */
    static Settings pinyinSettings() {
        Settings settings = new Settings();
        settings.enableLanguage("zh");
        settings.put(SETTING_PREDICTION, true);
        settings.put(SETTING_LEARN_SELECTIONS, true);
        settings.put(SETTING_CURRENT_LANGUAGE, "zh");
        settings.put(SETTING_PINYIN_SCHEME, FULL_PINYIN);
        return settings;
    }

    private int run(File folder) throws IOException {
        Storage storage = new Storage(folder, "zh");
        marovia.initialImeCore(pinyinSettings(), storage, new Config(), new OS());
        try {
            if (!EnglishDemo.startInput(marovia, "zh")) return 1;
            type();
            return 0;
        } finally {
            marovia.unInitialImeCore();
            storage.closeAll();
        }
    }

    private void type() {
        System.out.println("Typing \"" + String.join(" ", KEYS) + "\" in pinyin");
        System.out.println();
        System.out.printf("%-5s  %-9s  %-10s  %s%n", "key", "typed", "composing",
                          "first candidate page (best first)");
        int found = 0;
        for (int w = 0; w < KEYS.length; w++) {
            String keys = KEYS[w];
            for (int i = 0; i < keys.length(); i++) {
                press(keys.charAt(i));
                String composing = marovia.getInlineText();
                System.out.printf("%-5s  %-9s  %-10s  %s%n", keys.charAt(i), keys.substring(0, i + 1),
                                  composing != null ? composing : "",
                                  String.join(" ", EnglishDemo.firstPage(marovia)));
            }
            if (EnglishDemo.firstPage(marovia).contains(MEANT[w])) found++;
            select("space", 0);
        }
        System.out.println();
        System.out.println("Committed text: \"" + editor.text() + "\"");
        System.out.printf("words meant on their first page: %d of %d%n", found, KEYS.length);

        // A selection is learned: the word chosen from further down the page comes first after.
        System.out.println();
        System.out.println("Typing \"" + LEARNED_KEYS + "\" and selecting its candidate "
                           + (LEARNED_PLACE + 1));
        typeQuietly(LEARNED_KEYS);
        List<String> before = EnglishDemo.firstPage(marovia);
        System.out.println("before  " + String.join(" ", before));
        select("select", LEARNED_PLACE);
        typeQuietly(LEARNED_KEYS);
        List<String> after = EnglishDemo.firstPage(marovia);
        System.out.println("after   " + String.join(" ", after));
        select("select", 0);
        String chosen = before.size() > LEARNED_PLACE ? before.get(LEARNED_PLACE) : "";
        int place = after.indexOf(chosen);
        boolean learned = place >= 0 && place < LEARNED_PLACE;
        System.out.printf("\"%s\" moved from place %d to place %d, learned: %s%n", chosen,
                          LEARNED_PLACE + 1, place + 1, learned ? "yes" : "no");
    }

    private void press(char c) {
        marovia.fireKeyOperation(marovia.getKeyId(String.valueOf(c)), 0, 0);
        marovia.processEvent();
    }

    private void typeQuietly(String keys) {
        for (char c : keys.toCharArray()) press(c);
    }

    /** Selects the candidate at a place of the first page. */
    private void select(String key, int place) {
        List<String> page = EnglishDemo.firstPage(marovia);
        if (page.size() <= place) {
            System.out.printf("%-5s  (nothing to select)%n", key);
            return;
        }
        marovia.fireSelectCandidateOperation(marovia.getCandidateFirstIndex() + place);
        marovia.processEvent();
        System.out.printf("%-5s  selects \"%s\"; the text is now \"%s\"%n", key, page.get(place),
                          editor.text());
    }
}
