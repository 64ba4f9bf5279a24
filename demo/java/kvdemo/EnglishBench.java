package kvdemo;

import java.io.File;
import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.List;

import com.quenlo.inkwarden5.engine.CandidateItem;
import com.quenlo.inkwarden5.engine.Config;
import com.quenlo.inkwarden5.engine.Editor;
import com.quenlo.inkwarden5.engine.Marovia;
import com.quenlo.inkwarden5.engine.OS;
import com.quenlo.inkwarden5.engine.Storage;

/**
 * Types a word list letter by letter through the engine as the host would, with the demo's
 * settings, and times every key: the key, the event loop and reading the first candidate page
 * back. After each word the best candidate is selected (untimed), which commits it and clears
 * the composition. Prints keys, median and p99 time per key, the resident memory and a hash of
 * every page read (which a change that keeps the results keeps). The demo's English by default;
 * -Dkv.bench.language=zh types the pinyin of a list whose second column is the word meant.
 */
public final class EnglishBench {
    private static final int PAGE_SIZE = 10;

    private final Editor editor = new Editor();
    private final Marovia marovia = new Marovia(editor);
    private final CandidateItem item = new CandidateItem();
    // Under callgrind, cheap getters mark where counting starts and ends: "word" brackets each
    // word's keys (not the selection that clears it), "loop" the whole typing loop.
    private final String marks = System.getProperty("kv.bench.marks", "");
    private final String language = System.getProperty("kv.bench.language", "en");
    // FNV-1a over the texts of every page read.
    private long pagesHash = 0xcbf29ce484222325L;
    // Words whose meant text (the list's second column) is the first candidate after the last key.
    private int meantFirst;
    // Each key's place in its word (0 the first letter), for the breakdown of the times.
    private int[] places;

    private EnglishBench() {}

    public static void main(String[] args) throws IOException {
        if (args.length < 3) {
            System.err.println("usage: EnglishBench <words file> <word count> <folder>...");
            System.exit(2);
        }
        List<String[]> words = readWords(Path.of(args[0]), Integer.parseInt(args[1]));
        long rssStart = rssKb();
        System.loadLibrary("marovia");
        Path work = Files.createTempDirectory("marovia-bench");
        int status;
        try {
            for (int i = 2; i < args.length; i++) EnglishDemo.copyFiles(Path.of(args[i]), work);
            status = new EnglishBench().run(work.toFile(), words, rssStart);
        } finally {
            EnglishDemo.deleteTree(work);
        }
        System.exit(status);
    }

    private int run(File folder, List<String[]> words, long rssStart) throws IOException {
        Storage storage = new Storage(folder, language);
        long rssBeforeLoad = rssKb();
        marovia.initialImeCore(language.equals("zh") ? PinyinDemo.pinyinSettings()
                                                     : EnglishDemo.englishSettings(),
                               storage, new Config(), new OS());
        try {
            if (!EnglishDemo.startInput(marovia, language)) return 1;
            long rssLoaded = rssKb();
            long[] times = type(words);
            long rssAfter = rssKb();
            long library = mappedRssKb("libmarovia");
            report(words.size(), times, places);
            System.out.printf("VmRSS kB: jvm start %d, library loaded %d, language loaded %d"
                              + " (+%d), after typing %d (+%d)%n", rssStart, rssBeforeLoad,
                              rssLoaded, rssLoaded - rssBeforeLoad, rssAfter,
                              rssAfter - rssBeforeLoad);
            System.out.printf("resident kB of the library's mappings after typing: %d%n", library);
            String text = editor.text();
            System.out.printf("committed text begins: \"%s\"%n",
                              text.substring(0, Math.min(text.length(), 72)));
            if (language.equals("zh")) {
                System.out.printf("words whose first candidate is the word: %d of %d%n",
                                  meantFirst, words.size());
            } else {
                List<String> committed = Arrays.asList(text.trim().split(" +"));
                int same = 0;
                for (int i = 0; i < Math.min(committed.size(), words.size()); i++) {
                    if (committed.get(i).equals(words.get(i)[0])) same++;
                }
                System.out.printf("words committed as typed: %d of %d%n", same, words.size());
            }
            System.out.printf("pages hash %016x%n", pagesHash);
            return 0;
        } finally {
            marovia.unInitialImeCore();
            storage.closeAll();
        }
    }

    private long[] type(List<String[]> words) {
        int keys = 0;
        for (String[] w : words) keys += w[0].length();
        long[] times = new long[keys];
        places = new int[keys];
        int k = 0;
        if (marks.equals("loop")) marovia.getEnabledLanguageCount();
        for (String[] line : words) {
            String word = line[0];
            int[] keyIds = new int[word.length()];
            for (int i = 0; i < keyIds.length; i++) {
                keyIds[i] = marovia.getKeyId(word.substring(i, i + 1));
            }
            if (marks.equals("word")) marovia.getEnabledLanguageCount();
            for (int place = 0; place < keyIds.length; place++) {
                final int keyId = keyIds[place];
                places[k] = place;
                long start = System.nanoTime();
                marovia.fireKeyOperation(keyId, 0, 0);
                marovia.processEvent();
                readFirstPage();
                times[k++] = System.nanoTime() - start;
            }
            if (marks.equals("word")) marovia.getEnabledLanguageId(0);
            if (line.length > 1 && marovia.hasCandidate()
                && marovia.getCandidateItem(marovia.getCandidateFirstIndex(), item) != null
                && line[1].equals(item.text)) {
                meantFirst++;
            }
            if (readFirstPage() > 0) {
                marovia.fireSelectCandidateOperation(marovia.getCandidateFirstIndex());
            } else {
                marovia.fireCleanupOperation();
            }
            marovia.processEvent();
        }
        if (marks.equals("loop")) marovia.getEnabledLanguageId(0);
        return times;
    }

    /** Reads the first candidate page back; returns how many candidates it holds. */
    private int readFirstPage() {
        if (!marovia.hasCandidate()) return 0;
        int first = marovia.getCandidateFirstIndex();
        int n = 0;
        for (int i = first; i < first + PAGE_SIZE; i++) {
            if (marovia.getCandidateItem(i, item) == null || item.text == null) break;
            hash(item.text);
            n++;
        }
        return n;
    }

    private void hash(String text) {
        for (byte b : text.getBytes(StandardCharsets.UTF_8)) {
            pagesHash = (pagesHash ^ (b & 0xFF)) * 0x100000001b3L;
        }
        pagesHash = (pagesHash ^ 0xFF) * 0x100000001b3L;
    }

    private static final int PLACES_SHOWN = 6;

    private static void report(int wordCount, long[] times, int[] places) {
        System.out.printf("words %d, keys %d%n", wordCount, times.length);
        System.out.println("per key us: " + summary(times));
        for (int place = 0; place < PLACES_SHOWN; place++) {
            long[] some = new long[times.length];
            int n = 0;
            for (int i = 0; i < times.length; i++) {
                if (Math.min(places[i], PLACES_SHOWN - 1) == place) some[n++] = times[i];
            }
            if (n == 0) continue;
            System.out.printf("  letter %d%s of a word (%d keys): %s%n", place + 1,
                              place == PLACES_SHOWN - 1 ? "+" : "", n,
                              summary(Arrays.copyOf(some, n)));
        }
    }

    private static String summary(long[] times) {
        long[] sorted = times.clone();
        Arrays.sort(sorted);
        long total = 0;
        for (long t : sorted) total += t;
        int n = sorted.length;
        return String.format("median %.1f, p99 %.1f, max %.1f, mean %.1f", sorted[n / 2] / 1e3,
                             sorted[Math.min(n - 1, (int) (n * 0.99))] / 1e3,
                             sorted[n - 1] / 1e3, total / 1e3 / n);
    }

    /** The list's lines as their tab-separated columns: the keys typed first. */
    private static List<String[]> readWords(Path file, int limit) throws IOException {
        List<String[]> words = new ArrayList<>();
        for (String line : Files.readAllLines(file, StandardCharsets.UTF_8)) {
            String[] columns = line.trim().split("\t");
            if (columns[0].isEmpty()) continue;
            if (words.size() == limit) break;
            words.add(columns);
        }
        return words;
    }

    /**
     * The resident kB of the process's mappings whose file path holds the given part, or -1
     * where /proc is not there.
     */
    private static long mappedRssKb(String part) {
        long total = 0;
        boolean counting = false;
        try {
            for (String line : Files.readAllLines(Path.of("/proc/self/smaps"))) {
                if (line.matches("^[0-9a-f]+-[0-9a-f]+ .*")) {
                    counting = line.contains(part);
                } else if (counting && line.startsWith("Rss:")) {
                    total += Long.parseLong(line.replaceAll("[^0-9]", ""));
                }
            }
        } catch (IOException | NumberFormatException e) {
            return -1;
        }
        return total;
    }

    /** The process's resident set in kB, or -1 where /proc is not there. */
    private static long rssKb() {
        try {
            for (String line : Files.readAllLines(Path.of("/proc/self/status"))) {
                if (line.startsWith("VmRSS:")) {
                    return Long.parseLong(line.replaceAll("[^0-9]", ""));
                }
            }
        } catch (IOException | NumberFormatException e) {
            return -1;
        }
        return -1;
    }
}
