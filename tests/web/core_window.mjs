// The page's core module outside the browser: taken out of the page itself,
// and driven through the same exports and window operations as in the page,
// with a recording stand-in for the page.
import { readFileSync } from "node:fs";

export function pageModule(pageFile) {
  const page = readFileSync(pageFile, "utf8");
  return Buffer.from(page.match(/const coreModule="([^"]*)"/)[1], "base64");
}

// Answers the module's window operations from an entry text, and records
// every call in order, as the desktop tests' stand-in does.
// Texts are measured as in a face of one width, 10 px a character, unless
// textWidth(row, text) says otherwise.
export async function recordingWindow(
  moduleBytes,
  entry,
  { suspendWarning = false, textWidth = (row, text) => 10 * text.length } = {},
) {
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
    textWidth: (row, address, length) => textWidth(row, text(address, length)),
  };
  const { instance } = await WebAssembly.instantiate(moduleBytes, { form1 });
  core = instance.exports;
  core._initialize?.();
  window.core = core;
  return window;
}

// Gives the module the browser's list of languages, as the page does: returns
// the place of the one chosen in the table of texts.
export function chooseLanguage(core, languages) {
  const list = languages.join("\n");
  const buffer = new Uint16Array(core.memory.buffer, core.textBuffer(), list.length);
  for (let i = 0; i < list.length; ++i) buffer[i] = list.charCodeAt(i);
  return core.chooseLanguage(list.length);
}
