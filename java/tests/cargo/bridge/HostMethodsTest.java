package cargo.bridge;

import java.io.IOException;
import java.lang.reflect.Method;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.List;
import java.util.Map;
import java.util.TreeMap;
import java.util.TreeSet;
import java.util.regex.Matcher;
import java.util.regex.Pattern;
import java.util.stream.Stream;

/**
 * HostMethods lists exactly the host methods the game's code calls: each method name the
 * sources hand to a host call, in the forms they use, is in the interface with the number of
 * String parameters of that call, and the interface has nothing more.
 *
 * Argument: the source folder (src/).
 */
public final class HostMethodsTest {
    /** A form in which the sources name a host method: the pattern and its argument count. */
    record Form(Pattern pattern, int arguments) {}

    private static final String NAME = "\"([A-Za-z][A-Za-z0-9_]*)\"";
    private static final List<Form> FORMS = List.of(
            // callHost(runtime, policy, "Name") and ShowAD("Name"), no arguments
            new Form(Pattern.compile("callHost\\([^;]*?HostPolicy::\\w+,\\s*" + NAME + "\\s*\\)"), 0),
            new Form(Pattern.compile("\\bShowAD\\(" + NAME + "\\)"), 0),
            // ShowAD("Name", object, method, value)
            new Form(Pattern.compile("\\bShowAD\\(" + NAME + ",[^,()]+,[^,()]+,[^,()]+\\)"), 3),
            // the service entries' register and press methods
            new Form(Pattern.compile("\\.registerMethod\\s*=\\s*" + NAME), 3),
            new Form(Pattern.compile("\\.pressMethod\\s*=\\s*" + NAME), 0));
    /** The ad kinds a ClickAD calls by name: the entries {index, "Name"} of its table. */
    private static final Pattern AD_KINDS = Pattern.compile("kADClasses\\s*=\\s*\\{\\{(.*?)\\}\\};", Pattern.DOTALL);
    private static final Pattern AD_KIND = Pattern.compile("\\{\\d+,\\s*" + NAME + "\\}");

    /**
     * The host methods the sources under src call, by name, with the argument counts of their
     * calls; `found` gets the number of matches per form, so a caller can see none went blind.
     */
    static Map<String, TreeSet<Integer>> calledHostMethods(Path src, Map<String, Integer> found)
            throws IOException {
        Map<String, TreeSet<Integer>> called = new TreeMap<>();
        try (Stream<Path> files = Files.walk(src)) {
            for (Path file : files.filter(f -> f.toString().endsWith(".cpp")).toList()) {
                String text = Files.readString(file, StandardCharsets.UTF_8);
                for (Form form : FORMS) {
                    Matcher m = form.pattern().matcher(text);
                    found.putIfAbsent(form.pattern().pattern(), 0);
                    while (m.find()) {
                        called.computeIfAbsent(m.group(1), k -> new TreeSet<>()).add(form.arguments());
                        found.merge(form.pattern().pattern(), 1, Integer::sum);
                    }
                }
                Matcher table = AD_KINDS.matcher(text);
                found.putIfAbsent("kADClasses", 0);
                while (table.find()) {
                    Matcher kind = AD_KIND.matcher(table.group(1));
                    while (kind.find()) {
                        called.computeIfAbsent(kind.group(1), k -> new TreeSet<>()).add(0);
                        found.merge("kADClasses", 1, Integer::sum);
                    }
                }
            }
        }
        return called;
    }

    public static void main(String[] args) throws IOException {
        Path src = Path.of(args[0]);
        Map<String, Integer> found = new TreeMap<>();  // matches per form, to see none went blind
        Map<String, TreeSet<Integer>> called = calledHostMethods(src, found);
        Map<String, TreeSet<Integer>> listed = new TreeMap<>();
        for (Method m : HostMethods.class.getDeclaredMethods()) {
            boolean strings = Stream.of(m.getParameterTypes()).allMatch(t -> t == String.class);
            Check.test("HostMethods." + m.getName() + " is a host method", () -> {
                Check.isTrue(m.getReturnType() == void.class && strings && m.getParameterCount() <= 3,
                        "void, with 0 to 3 String parameters: " + m);
            });
            listed.computeIfAbsent(m.getName(), k -> new TreeSet<>()).add(m.getParameterCount());
        }
        Check.test("the sources name host methods in every form looked for", () -> {
            found.forEach((form, count) -> Check.isTrue(count > 0, "nothing found in the form " + form));
        });
        Check.test("HostMethods lists every host method the code calls, and no other", () -> {
            Check.equal(called, listed, "host methods by name, with their argument counts");
        });
        Check.finish();
    }
}
