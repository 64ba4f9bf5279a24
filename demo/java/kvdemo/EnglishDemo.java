package kvdemo;

import java.io.File;
import java.io.IOException;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.StandardCopyOption;
import java.util.ArrayList;
import java.util.Comparator;
import java.util.List;
import java.util.stream.Stream;

import com.quenlo.inkwarden5.engine.CandidateItem;
import com.quenlo.inkwarden5.engine.Config;
import com.quenlo.inkwarden5.engine.Editor;
import com.quenlo.inkwarden5.engine.Marovia;
import com.quenlo.inkwarden5.engine.OS;
import com.quenlo.inkwarden5.engine.Settings;
import com.quenlo.inkwarden5.engine.Storage;

/**
 * Types a phrase on the English qwerty keyboard through the engine, key by key, as a soft
 * keyboard's host would: after each key it shows the composing text and the first candidate
 * page; at each space (and at the end) it selects the best candidate, which the engine commits
 * into the editor with its automatic space.
 */
public final class EnglishDemo {
    private static final String PHRASE = "hello wrld thnks";

    // Host setting ids.
    private static final int SETTING_PREDICTION = 2;
    private static final int SETTING_LEARN_SELECTIONS = 32;
    private static final int SETTING_CURRENT_LANGUAGE = 10;
    private static final int SETTING_CORRECTION_LEVEL = 33;
    private static final int SETTING_AUTOMATIC_SPACE = 37;
    // The tolerant correction level: missing, extra and swapped letters as well as neighbours.
    private static final int CORRECTION_TOLERANT = 2;
    // The editor: no automatic capitals, a field of plain text (where words get their spaces).
    private static final int CAPS_NONE = 0;
    private static final int INPUT_TYPE_TEXT = 0;
    // The candidates a phone's candidate bar shows at once.
    private static final int PAGE_SIZE = 10;

    private final Editor editor = new Editor();
    private final Marovia marovia = new Marovia(editor);

    private EnglishDemo() {}

    public static void main(String[] args) throws IOException {
        runOnCopies(args, "usage: EnglishDemo <folder>... (the startup scripts, the English scripts"
                          + " and the English images)",
                    folder -> new EnglishDemo().run(folder));
    }

    /** A demo's typing over its working folder; the exit status. */
    interface Typing {
        int run(File folder) throws IOException;
    }

    /**
     * Loads the library, copies the files of the given folders into a fresh working folder and
     * types there, then exits with the typing's status. The engine learns into its writable
     * files: it works on copies, so every run starts from the images as built.
     */
    static void runOnCopies(String[] args, String usage, Typing typing) throws IOException {
        if (args.length == 0) {
            System.err.println(usage);
            System.exit(2);
        }
        System.loadLibrary("marovia");
        for (String folder : args) {
            if (!new File(folder).isDirectory()) {
                System.err.println("not a folder: " + folder);
                System.exit(2);
            }
        }
        Path work = Files.createTempDirectory("marovia-demo");
        int status;
        try {
            for (String folder : args) copyFiles(new File(folder).toPath(), work);
            status = typing.run(work.toFile());
        } finally {
            deleteTree(work);
        }
        System.exit(status);
    }

    private int run(File folder) throws IOException {
        Storage storage = new Storage(folder, "en");
        marovia.initialImeCore(englishSettings(), storage, new Config(), new OS());
        try {
            if (!startInput(marovia, "en")) return 1;
            type();
            return 0;
        } finally {
            marovia.unInitialImeCore();
            storage.closeAll();
        }
    }

    /**
     * The demo's settings: English, prediction, learning of selections, tolerant corrections and
     * the automatic space.
     */
    static Settings englishSettings() {
        Settings settings = new Settings();
        settings.enableLanguage("en");
        settings.put(SETTING_PREDICTION, true);
        settings.put(SETTING_LEARN_SELECTIONS, true);
        settings.put(SETTING_CURRENT_LANGUAGE, "en");
        settings.put(SETTING_CORRECTION_LEVEL, CORRECTION_TOLERANT);
        settings.put(SETTING_AUTOMATIC_SPACE, true);
        return settings;
    }

    /** Starts input in a plain text field; false (with a message) where the language did not load. */
    static boolean startInput(Marovia marovia, String language) {
        marovia.fireStartInputOperation(CAPS_NONE, INPUT_TYPE_TEXT);
        marovia.processEvent();
        marovia.fireStartInputViewOperation(CAPS_NONE, INPUT_TYPE_TEXT);
        marovia.processEvent();
        if (!language.equals(marovia.getCurrentLanguageId()) || marovia.getErrorCode() != 0) {
            System.err.println(language + " did not load: error " + marovia.getErrorCode() + " "
                               + marovia.getErrorMsg());
            return false;
        }
        return true;
    }

    private void type() {
        System.out.println("Typing \"" + PHRASE + "\" on the English qwerty keyboard");
        System.out.println();
        System.out.printf("%-5s  %-6s  %-9s  %s%n", "key", "typed", "composing",
                          "first candidate page (best first)");
        StringBuilder typed = new StringBuilder();
        for (char c : PHRASE.toCharArray()) {
            if (c == ' ') {
                selectBest("space");
                typed.setLength(0);
                continue;
            }
            typed.append(c);
            marovia.fireKeyOperation(marovia.getKeyId(String.valueOf(c)), 0, 0);
            marovia.processEvent();
            String composing = marovia.getInlineText();
            System.out.printf("%-5s  %-6s  %-9s  %s%n", c, typed, composing != null ? composing : "",
                              String.join(" | ", firstPage()));
        }
        selectBest("end");
        System.out.println();
        System.out.println("Committed text: \"" + editor.text() + "\"");

        // What was selected is learned: after "hello" again the engine offers what followed it.
        System.out.println();
        System.out.println("Typing \"hello\" again");
        for (char c : "hello".toCharArray()) {
            marovia.fireKeyOperation(marovia.getKeyId(String.valueOf(c)), 0, 0);
            marovia.processEvent();
        }
        selectBest("space");
        System.out.println("next   the words offered to follow it: " + String.join(" | ", firstPage()));
    }

    /** Selects the first candidate, the engine's best correction of the word typed. */
    private void selectBest(String key) {
        List<String> page = firstPage();
        if (page.isEmpty()) {
            System.out.printf("%-5s  (nothing to select)%n", key);
            return;
        }
        marovia.fireSelectCandidateOperation(marovia.getCandidateFirstIndex());
        marovia.processEvent();
        System.out.printf("%-5s  selects \"%s\"; the text is now \"%s\"%n", key, page.get(0),
                          editor.text());
    }

    private List<String> firstPage() {
        return firstPage(marovia);
    }

    /** The texts of the first candidate page, best first. */
    static List<String> firstPage(Marovia marovia) {
        List<String> words = new ArrayList<>();
        if (!marovia.hasCandidate()) return words;
        int first = marovia.getCandidateFirstIndex();
        for (int i = first; i < first + PAGE_SIZE; i++) {
            CandidateItem item = marovia.getCandidateItem(i, new CandidateItem());
            if (item == null || item.text == null) break;
            words.add(item.text);
        }
        return words;
    }

    static void copyFiles(Path from, Path to) throws IOException {
        try (Stream<Path> files = Files.list(from)) {
            for (Path file : (Iterable<Path>) files::iterator) {
                if (Files.isRegularFile(file)) {
                    Files.copy(file, to.resolve(file.getFileName()),
                               StandardCopyOption.REPLACE_EXISTING);
                }
            }
        }
    }

    static void deleteTree(Path root) throws IOException {
        try (Stream<Path> paths = Files.walk(root)) {
            for (Path path : (Iterable<Path>) paths.sorted(Comparator.reverseOrder())::iterator) {
                Files.deleteIfExists(path);
            }
        }
    }
}
