package cargo.bridge;

import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.List;

/**
 * GameBridge.run plays a scenario as the executable does: the same exit code and the same host
 * traffic, which also reaches the Java host call for call.
 *
 * Arguments: the cargo-game executable, then cases "SCENARIO" or "SCENARIO|BUILD_LIST".
 */
public final class RunScenarioTest {
    public static void main(String[] args) throws Exception {
        final String executable = args[0];
        Check.isTrue(args.length > 1, "at least one scenario");
        for (int i = 1; i < args.length; ++i) {
            final String[] parts = args[i].split("\\|", -1);
            final String scenario = parts[0];
            Check.test("GameBridge.run plays " + Path.of(scenario).getFileName() + " as the executable does", () -> {
                Path folder = Files.createTempDirectory("cargo-bridge-run");
                List<String> words = new ArrayList<>(List.of("--headless", "--scenario", scenario));
                if (parts.length > 1) words.addAll(List.of("--scenes", parts[1]));

                List<String> command = new ArrayList<>(List.of(executable));
                command.addAll(words);
                command.addAll(List.of("--host-trace", folder.resolve("executable.trace").toString()));
                Process p = new ProcessBuilder(command).redirectErrorStream(true)
                        .redirectOutput(folder.resolve("executable.out").toFile()).start();
                final int expected = p.waitFor();

                RecordingHost host = new RecordingHost();
                GameBridge.setHost(host);
                List<String> bridgeWords = new ArrayList<>(words);
                bridgeWords.addAll(List.of("--host-trace", folder.resolve("bridge.trace").toString()));
                final int got = GameBridge.run(bridgeWords.toArray(new String[0]));

                Check.equal(expected, got, "exit code");
                List<String> executableTrace = Files.readAllLines(folder.resolve("executable.trace"));
                Check.equal(executableTrace, Files.readAllLines(folder.resolve("bridge.trace")), "host traffic");
                Check.equal(executableTrace, host.calls().stream().map(RecordingHost.Call::traceLine).toList(),
                        "the calls that reached the Java host");
                // The passing cases were chosen for their host traffic; a failing one for its result.
                if (expected == 0) Check.isTrue(!executableTrace.isEmpty(), "the scenario calls the host");
            });
        }
        Check.finish();
    }
}
