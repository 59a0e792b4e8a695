package cargo.bridge;

import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.Map;
import java.util.TreeMap;
import java.util.TreeSet;
import java.util.regex.Matcher;
import java.util.regex.Pattern;

/**
 * The section "Host methods" of docs/host-protocol.md has one row for every host method the game's code calls, found as
 * HostMethodsTest finds them, and no row for a method the code does not call. A row names the
 * method in its first cell and the arguments in its second: "none" for a call without arguments,
 * "object name, callback method, ..." for one with three.
 *
 * Arguments: the source folder (src/) and the page.
 */
public final class HostProtocolPageTest {
    private static final Pattern ROW =
            Pattern.compile("^\\| \"([A-Za-z][A-Za-z0-9_]*)\" \\| ([^|]*) \\|", Pattern.MULTILINE);

    public static void main(String[] args) throws IOException {
        Map<String, Integer> found = new TreeMap<>();
        Map<String, TreeSet<Integer>> called = HostMethodsTest.calledHostMethods(Path.of(args[0]), found);
        String whole = Files.readString(Path.of(args[1]), StandardCharsets.UTF_8);
        // The rows of the section "## Host methods", up to the next section.
        int start = whole.indexOf("\n## Host methods\n");
        int end = start < 0 ? -1 : whole.indexOf("\n## ", start + 1);
        String page = start < 0 ? "" : whole.substring(start, end < 0 ? whole.length() : end);
        Map<String, Integer> rows = new TreeMap<>();  // method -> arguments the row gives
        Matcher m = ROW.matcher(page);
        while (m.find()) {
            String arguments = m.group(2).trim();
            rows.put(m.group(1), arguments.equals("none") ? 0 : arguments.split(",").length);
        }
        Check.test("the sources name host methods", () -> {
            Check.isTrue(called.size() > 20, "host methods found in the sources: " + called.keySet());
        });
        Check.test("the page has a row for every host method the code calls", () -> {
            for (var e : called.entrySet()) {
                Check.isTrue(rows.containsKey(e.getKey()), "no row for \"" + e.getKey() + "\"");
                if (rows.containsKey(e.getKey()))
                    Check.isTrue(e.getValue().contains(rows.get(e.getKey())),
                            "\"" + e.getKey() + "\" is called with " + e.getValue()
                                    + " arguments, the page gives " + rows.get(e.getKey()));
            }
        });
        Check.test("the page has no row for a method the code does not call", () -> {
            for (String name : rows.keySet())
                Check.isTrue(called.containsKey(name), "\"" + name + "\" is not called by the code");
        });
        Check.finish();
    }
}
