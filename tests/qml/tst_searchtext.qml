import QtQuick
import QtTest
import "qrc:/qt-project.org/imports/Quillet/list/SearchText.js" as SearchText

// The main window's search rules, case by case.
TestCase {
    name: "SearchText"

    readonly property string lightMark: "<span style=\"background-color:#ffe08a; color:#1f1f1f; font-weight:600;\">"
    readonly property string darkMark: "<span style=\"background-color:#7a5a16; color:#fff2c2; font-weight:600;\">"

    function entry(title, texts) {
        return {
            "id": "n-" + title,
            "title": title,
            "todos": texts.map((text, i) => ({ "id": "t" + i, "text": text, "completed": false, "priority": "gray" }))
        }
    }

    function init() {
        failOnWarning(/.*/)
    }

    function cleanup() {
        const count = warningLog.count
        const text = warningLog.text
        warningLog.clear()
        compare(count, 0, text)
    }

    function test_escape_data() {
        return [
            { tag: "plain", text: "买菜", expected: "买菜" },
            { tag: "image tag", text: "<img src=\"file:///etc/hostname\">",
              expected: "&lt;img src=&quot;file:///etc/hostname&quot;&gt;" },
            { tag: "ampersand first", text: "a&lt;b", expected: "a&amp;lt;b" },
            { tag: "quotes", text: "it's \"x\"", expected: "it&#39;s &quot;x&quot;" },
            { tag: "undefined", text: undefined, expected: "" },
            { tag: "number", text: 42, expected: "42" },
            { tag: "line breaks", text: "a\nb\r\nc\rd", expected: "a<br>b<br>c<br>d" },
            { tag: "runs of spaces", text: " a  b   c", expected: "&nbsp;a &nbsp;b &nbsp; c" },
            { tag: "space after a break", text: "a\n b", expected: "a<br>&nbsp;b" },
        ]
    }

    function test_escape(data) {
        compare(SearchText.escapeRichText(data.text), data.expected)
    }

    function test_highlight_data() {
        return [
            { tag: "no term", text: "<b>x</b>", term: "", light: true, expected: "&lt;b&gt;x&lt;/b&gt;" },
            { tag: "blank term", text: "abc", term: "   ", light: true, expected: "abc" },
            { tag: "case kept", text: "xABCx", term: "abc", light: true,
              expected: "x" + lightMark + "ABC</span>x" },
            { tag: "every match", text: "abab", term: "ab", light: true,
              expected: lightMark + "ab</span>" + lightMark + "ab</span>" },
            { tag: "trimmed term", text: "a bc", term: " bc", light: true,
              expected: "a " + lightMark + "bc</span>" },
            { tag: "dark colours", text: "买菜", term: "菜", light: false,
              expected: "买" + darkMark + "菜</span>" },
            { tag: "tag in title", text: "<b>bold</b>", term: "b", light: true,
              expected: "&lt;" + lightMark + "b</span>&gt;" + lightMark + "b</span>old&lt;/"
                        + lightMark + "b</span>&gt;" },
            { tag: "match inside markup", text: "a<img>", term: "img", light: true,
              expected: "a&lt;" + lightMark + "img</span>&gt;" },
            { tag: "line break kept", text: "<i>\nx", term: "x", light: true,
              expected: "&lt;i&gt;<br>" + lightMark + "x</span>" },
        ]
    }

    function test_highlight(data) {
        compare(SearchText.highlightSearchText(data.text, data.term, data.light), data.expected)
    }

    function test_contains_data() {
        return [
            { tag: "empty term", value: "abc", term: "", expected: false },
            { tag: "spaces only", value: "a b", term: " ", expected: false },
            { tag: "case", value: "xABCx", term: "abc", expected: true },
            { tag: "trimmed", value: "abc", term: " bc ", expected: true },
            { tag: "absent", value: "abc", term: "d", expected: false },
        ]
    }

    function test_contains(data) {
        compare(SearchText.containsSearchTerm(data.value, data.term), data.expected)
    }

    function test_excerpt_data() {
        const thirty = "abcdefghijklmnopqrstuvwxyz0123"
        return [
            { tag: "short whole", value: "买菜", term: "x", max: 18, expected: "买菜" },
            { tag: "exactly max", value: "abcdefghijklmnopqr", term: "", max: 18, expected: "abcdefghijklmnopqr" },
            { tag: "no term", value: "abcdefghijklmnopqrs", term: "", max: 18, expected: "abcdefghijklmnopq…" },
            { tag: "no match", value: thirty, term: "zz", max: 18, expected: "abcdefghijklmnopq…" },
            { tag: "match at 10", value: thirty, term: "klm", max: 18, expected: "…efghijklmnopqrst…" },
            { tag: "match at 20", value: thirty, term: "uvw", max: 18, expected: "…opqrstuvwxyz0123" },
            { tag: "match at start", value: thirty, term: "abc", max: 18, expected: "abcdefghijklmnop…" },
            { tag: "term longer than room", value: thirty, term: "defghij", max: 6, expected: "…defghij…" },
        ]
    }

    function test_excerpt(data) {
        compare(SearchText.excerptAroundSearch(data.value, data.term, data.max), data.expected)
    }

    function test_preview_data() {
        return [
            { tag: "no todos", note: entry("A", []), term: "", expected: "暂无待办内容" },
            { tag: "blank todos", note: entry("A", ["  ", ""]), term: "", expected: "暂无待办内容" },
            { tag: "first two", note: entry("A", [" a ", "", "b", "c"]), term: "", expected: "a，b" },
            { tag: "matching ones", note: entry("A", ["a", "xABCx", "b", "abc2", "abc3"]), term: "abc",
              expected: "xABCx，abc2" },
            { tag: "no todo matches", note: entry("abc", ["a", "b"]), term: "abc", expected: "a，b" },
        ]
    }

    function test_preview(data) {
        compare(SearchText.previewText(data.note, data.term), data.expected)
    }

    function test_sidebarPreview() {
        const longNote = entry("A", ["一二三四五六七八九十一二三四五六七八九十"])
        compare(SearchText.sidebarPreviewText(longNote, ""), "一二三四五六七八九十一二三四五六七…")
    }
}
