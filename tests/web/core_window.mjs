// The page's modules outside the browser: taken out of the page itself, and
// driven through the same exports and window operations as in the page, with
// a recording stand-in for the page.
import { readFileSync } from "node:fs";

// One of the page's modules: "core" or "layout".
export function pageModule(pageFile, which = "core") {
  const page = readFileSync(pageFile, "utf8");
  return Buffer.from(page.match(new RegExp(`const ${which}Module="([^"]*)"`))[1], "base64");
}

// The layout module, its texts measured by textWidth(row, text).
export async function layoutModule(moduleBytes, textWidth = (row, text) => 10 * text.length) {
  let layout;
  const text = (address, length) =>
    String.fromCharCode(...new Uint16Array(layout.memory.buffer, address, length));
  const form1 = { textWidth: (row, address, length) => textWidth(row, text(address, length)) };
  const { instance } = await WebAssembly.instantiate(moduleBytes, { form1 });
  layout = instance.exports;
  layout._initialize?.();
  return layout;
}

// Answers the module's window operations from an entry text, and records
// every call in order, as the desktop tests' stand-in does.
export async function recordingWindow(moduleBytes, entry, { suspendWarning = false } = {}) {
  const window = { entry, calls: [], resultLine: undefined, flag: undefined };
  let core;
  const text = (address, length) =>
    String.fromCharCode(...new Uint16Array(core.memory.buffer, address, length));
  const form1 = {
    entryLength: () => window.entry.length,
    readEntryText(address) {
      window.calls.push("read");
      const into = new Uint16Array(core.memory.buffer, address, window.entry.length);
      for (let i = 0; i < window.entry.length; ++i) into[i] = window.entry.charCodeAt(i);
    },
    setEntryText(address, length) {
      window.entry = text(address, length);
      window.calls.push(`set entry:${window.entry}`);
    },
    showWarning(address, length) {
      if (window.resuming) {
        core.asyncify_stop_rewind();
        window.resuming = false;
        return;
      }
      window.calls.push(`warn:${text(address, length)}`);
      if (!suspendWarning) return;
      window.suspension = core.startSuspension();
      core.asyncify_start_unwind(window.suspension);
    },
    setCheckButtonFlag(value) {
      window.calls.push("flag");
      window.flag = value;
    },
    setResultLine(address, length) {
      window.resultLine = text(address, length);
      window.calls.push(`result:${window.resultLine}`);
    },
  };
  const { instance } = await WebAssembly.instantiate(moduleBytes, { form1 });
  core = instance.exports;
  core._initialize?.();
  window.core = core;
  return window;
}

// Gives the layout module the browser's list of languages, as the page does:
// returns the place of the one chosen in the table of texts.
export function chooseLanguage(layout, languages) {
  const list = languages.join("\n");
  const buffer = new Uint16Array(layout.memory.buffer, layout.textBuffer(), list.length);
  for (let i = 0; i < list.length; ++i) buffer[i] = list.charCodeAt(i);
  return layout.chooseLanguage(list.length);
}
