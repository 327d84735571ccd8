package com.erarunner.desktop;

import java.io.IOException;
import java.nio.ByteBuffer;
import java.nio.channels.FileChannel;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.StandardOpenOption;

/**
 * analytics.jsonl: one JSON line per analytics event, appended whole or not at all, in the same
 * bytes as the native desktop SDK writes them (the two files are compared).
 */
final class AnalyticsFile implements AutoCloseable {
    private final Path file;
    private FileChannel channel;
    private boolean endLineFirst;  // the file ends in an unfinished line that could not be ended

    private AnalyticsFile(Path file) { this.file = file; }

    /**
     * Opens the file for appending. Only a regular file is taken: a FIFO would stop the game
     * until something reads it, a device would swallow or refuse the events. A last line an
     * earlier run left unfinished is ended with a line end, so its bytes stay. Throws with why.
     */
    static AnalyticsFile open(Path file) throws IOException {
        if (Files.exists(file) && !Files.isRegularFile(file)) {
            String kind = Files.isDirectory(file) ? "a folder" : "a special file";
            throw new IOException(refusal(file, "it is " + kind + ", not a regular file"));
        }
        AnalyticsFile log = new AnalyticsFile(file);
        try {
            log.channel = FileChannel.open(file, StandardOpenOption.CREATE, StandardOpenOption.READ,
                                           StandardOpenOption.WRITE);
            long size = log.channel.size();
            if (size > 0) {
                ByteBuffer last = ByteBuffer.allocate(1);
                if (log.channel.read(last, size - 1) == 1 && last.get(0) != '\n') {
                    try {
                        log.writeAt(size, new byte[] {'\n'});
                    } catch (IOException e) {
                        log.endLineFirst = true;  // the next event's write ends it
                    }
                }
            }
        } catch (IOException e) {
            log.close();
            throw new IOException(refusal(file, reason(e)), e);
        }
        return log;
    }

    /** Appends a line and its end; a write that fails is cut back off. Throws with why. */
    void append(String line) throws IOException {
        byte[] text = line.getBytes(StandardCharsets.UTF_8);
        int extra = endLineFirst ? 1 : 0;
        byte[] bytes = new byte[text.length + extra + 1];
        if (endLineFirst) bytes[0] = '\n';
        System.arraycopy(text, 0, bytes, extra, text.length);
        bytes[bytes.length - 1] = '\n';
        long before = channel.size();
        try {
            writeAt(before, bytes);
            endLineFirst = false;
        } catch (IOException e) {
            // Whatever part reached the file goes again: it ends where the last whole line did.
            try {
                channel.truncate(before);
            } catch (IOException ignored) {
                endLineFirst = true;
            }
            throw new IOException("cannot write analytics to " + file + ": " + reason(e), e);
        }
    }

    @Override
    public void close() {
        try {
            if (channel != null) channel.close();
        } catch (IOException ignored) {
            // Nothing is buffered here: every line went out with its own write.
        }
        channel = null;
    }

    private void writeAt(long position, byte[] bytes) throws IOException {
        ByteBuffer buffer = ByteBuffer.wrap(bytes);
        while (buffer.hasRemaining()) {
            if (channel.write(buffer, position + buffer.position()) <= 0)
                throw new IOException("disk full");
        }
    }

    private static String refusal(Path file, String why) {
        return "cannot write " + file + ": " + why + "; analytics events are not recorded";
    }

    private static String reason(IOException e) {
        String m = e.getMessage();
        if (m != null && m.contains("No space left")) return "disk full";
        return m == null ? e.getClass().getSimpleName() : m;
    }

    // ---- the line's JSON, as the native SDK's writer prints it ----

    /** A JSON string: quotes, backslashes and control characters escaped, the rest as UTF-8. */
    static void quote(StringBuilder out, String s) {
        if (s == null) s = "";  // a Java null is no text, as the native SDK reads it
        out.append('"');
        for (int i = 0; i < s.length(); ) {
            int c = s.codePointAt(i);
            i += Character.charCount(c);
            switch (c) {
                case '"': out.append("\\\""); break;
                case '\\': out.append("\\\\"); break;
                case '\b': out.append("\\b"); break;
                case '\f': out.append("\\f"); break;
                case '\n': out.append("\\n"); break;
                case '\r': out.append("\\r"); break;
                case '\t': out.append("\\t"); break;
                default:
                    if (c < 0x20) out.append(String.format("\\u%04x", c));
                    else if (c >= Character.MIN_SURROGATE && c <= Character.MAX_SURROGATE)
                        out.append('\ufffd');  // half a pair is no text: as invalid UTF-8 is shown
                    else out.appendCodePoint(c);
            }
        }
        out.append('"');
    }

    static void list(StringBuilder out, String[] items) {
        out.append('[');
        for (int i = 0; i < items.length; ++i) {
            if (i > 0) out.append(',');
            quote(out, items[i]);
        }
        out.append(']');
    }

    /** Game seconds to the millisecond, printed as the shortest decimal ("2.017", "3.0"). */
    static String seconds(double time) {
        long ms = Math.round(time * 1000.0);
        StringBuilder s = new StringBuilder();
        if (ms < 0) {
            s.append('-');
            ms = -ms;
        }
        s.append(ms / 1000).append('.');
        long frac = ms % 1000;
        if (frac == 0) return s.append('0').toString();
        String digits = String.format("%03d", frac);
        int end = digits.length();
        while (digits.charAt(end - 1) == '0') --end;
        return s.append(digits, 0, end).toString();
    }

    static String line(long frame, double time, String method, String event, String[] keys, String[] values) {
        StringBuilder out = new StringBuilder(128);
        out.append("{\"frame\":").append(frame).append(",\"time\":").append(seconds(time)).append(",\"method\":");
        quote(out, method);
        out.append(",\"event\":");
        quote(out, event);
        out.append(",\"keys\":");
        list(out, keys);
        out.append(",\"values\":");
        list(out, values);
        return out.append('}').toString();
    }
}
