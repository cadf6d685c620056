// Writes the page: the template filled in from the window's shared design
// (read from the design module) and the table of texts, the style, the script
// with the layout and core modules inlined, the icon, and a
// Content-Security-Policy that admits exactly those styles and that script and
// nothing from anywhere.
//   node make_page.mjs DESIGN.wasm TEXTS.json LAYOUT.wasm CORE.wasm PAGE_DIR ICON.svg OUT.html
//                      [SITE_DIR ICONS_DIR VERSION]
// PAGE_DIR holds the page's template, style and script. With SITE_DIR, it
// also writes the page as a web app there, for a web host: the same page as
// index.html, its style, script, core module and icon as files of their own,
// with its manifest, the icons of ICONS_DIR (NN.png, and maskable-NN.png for
// the masks of phones' home screens) and a service worker that keeps them
// all for offline use.
import { createHash } from "node:crypto";
import { copyFileSync, mkdirSync, readFileSync, readdirSync, rmSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { readDesign } from "./read_design.mjs";

const [designFile, textsFile, layoutFile, coreFile, pageDir, iconFile, outFile, siteDir, iconsDir,
  version] = process.argv.slice(2);

const escapeHtml = (text) =>
  text.replace(/[&<>"]/g, (c) => ({ "&": "&amp;", "<": "&lt;", ">": "&gt;", '"': "&quot;" })[c]);
const px = (n) => `calc(${n} * var(--px))`;
// Points are 1/72 inch, CSS pixels 1/96.
const fontSize = (points) => px((points * 96) / 72);
const rgb = ([r, g, b]) => `rgb(${r}, ${g}, ${b})`;
const hex = (channels) => "#" + channels.map((c) => c.toString(16).padStart(2, "0")).join("");

function geometryStyle(design) {
  const { fontFace, scalableFontFace } = design.texts;
  // Where the layout's faces are missing, the design's fallbacks, then any sans-serif.
  const faces = [fontFace, scalableFontFace, ...design.fallbackFontFaces]
    .map((face) => `"${face}"`)
    .concat("sans-serif")
    .join(", ");
  // A language whose texts are wider widens the form by --extra-width, which
  // the script sets; each control keeps to its anchor.
  const shifts = { left: "", centre: " + var(--extra-width) / 2", right: " + var(--extra-width)" };
  const rules = [
    `:root{--form-width:${design.client.width};--form-height:${design.client.height};` +
      `--form-background:${rgb(design.colours.form)};--entry-background:${rgb(design.colours.entry)};` +
      `--toolkit-font:${fontSize(design.toolkitPointSize)} system-ui,sans-serif;` +
      `--prompt-size:${fontSize(Object.values(design.controls).find((c) => c.caption === "prompt").pointSize)};` +
      `--entry-size:${fontSize(Object.values(design.controls).find((c) => c.kind === "TextBox").pointSize)}}`,
  ];
  for (const [name, c] of Object.entries(design.controls)) {
    // A button grows past its row's size where its caption needs it, and a
    // label of a fixed size past its row's size where its text does (a
    // minimum font size draws the version larger); a box that reaches past
    // the client area (the version's does) ends at its edge, which the form
    // does not clip, so that the page needs no scrolling.
    const width = px(Math.min(c.width, design.client.width - c.left));
    const size = c.sizesToText
      ? ""
      : c.kind === "Button"
        ? `min-width:${px(c.width)};width:max-content;min-height:${px(c.height)};`
        : c.kind === "Label"
          ? `min-width:${width};width:max-content;min-height:${px(c.height)};`
          : `width:${width};height:${px(c.height)};`;
    const font = c.toolkitFont ? "" : `font:${c.bold ? "bold " : ""}${fontSize(c.pointSize)} ${faces};`;
    const align = c.centred ? "text-align:center;" : "";
    const left = `calc((${c.left}${shifts[c.anchor]}) * var(--px))`;
    rules.push(`#${name}{left:${left};top:${px(c.top)};${size}${font}${align}}`);
  }
  return rules.join("\n");
}

// Each control of the design, in its order, as the element of its kind.
function controlElements(design) {
  const elements = [];
  for (const [name, c] of Object.entries(design.controls)) {
    const caption = c.caption ? escapeHtml(design.texts[c.caption]) : "";
    // The box takes nothing until its filter is ready: the script makes it
    // writable then.
    if (c.kind === "TextBox")
      elements.push(
        `<input id="${name}" type="text" inputmode="numeric" maxlength="${design.entryLength}" ` +
          `autocomplete="off" autocapitalize="off" spellcheck="false" readonly autofocus>`,
      );
    else if (c.kind === "Button") elements.push(`<button id="${name}" type="button">${caption}</button>`);
    else if (c.names) elements.push(`<label id="${name}" for="${c.names}">${caption}</label>`);
    else if (name === design.resultLine)
      // Screen readers meet the verdict once, in the live region that tells
      // them of it, where the result line stands in the reading order.
      elements.push(`<div id="${name}" aria-hidden="true"></div>`, `<div id="announcer" role="status"></div>`);
    else if (c.caption === "webAddress")
      // A line may break after "//", "/" or "." of the address, and nowhere else.
      elements.push(
        `<div id="${name}">` +
          design.texts.webAddress
            .split(/(?<=\/(?!\/)|\.)/)
            .map((part) => `<span>${escapeHtml(part)}</span>`)
            .join("<wbr>") +
          "</div>",
      );
    else elements.push(`<div id="${name}">${caption}</div>`);
  }
  return elements.join("\n");
}

const minifyCss = (css) =>
  css.replace(/\/\*[^]*?\*\//g, "").replace(/\s*\n\s*/g, "").replace(/\s*([{};:,>])\s*/g, "$1");
const sha256 = (text) => `'sha256-${createHash("sha256").update(text, "utf8").digest("base64")}'`;

const design = await readDesign(designFile);
const style = minifyCss(readFileSync(join(pageDir, "page.css"), "utf8")) + "\n" + geometryStyle(design);
// The script without its whole-line comments and indentation; nothing else
// of it is touched.
const compactJs = (js) =>
  js.split("\n").map((line) => line.trim()).filter((line) => line && !line.startsWith("//")).join("\n");
const layout = readFileSync(layoutFile).toString("base64");
const coreBytes = readFileSync(coreFile);
const core = coreBytes.toString("base64");
// The page's own texts in each language, from the table of texts: its
// description, and its word where it cannot run.
const texts = JSON.parse(readFileSync(textsFile, "utf8"));
const languages = design.languages.map((language) => ({
  ...language,
  description: texts[language.code].package_summary,
  needsScript: texts[language.code].page_needsScript,
  needsWebAssembly: texts[language.code].page_needsWebAssembly,
}));
const tag = (language) => `${language.code}-${design.region}`;
// What the script needs of the design: the controls in the list's order,
// which text of a language each shows, and each language's texts.
const pageDesign = {
  controls: Object.keys(design.controls),
  captions: Object.entries(design.controls)
    .filter(([, c]) => c.caption)
    .map(([name, c]) => [name, c.caption]),
  clientWidth: design.client.width,
  languages,
  region: design.region,
};
// Where the browser runs no script, the form gives way to the word that it
// needs one, in every language; where it runs no WebAssembly the script
// shows the word that it needs that.
const noScriptStyle = "#Form1{display:none!important}#unavailable{display:block!important}";
const icon = readFileSync(iconFile, "utf8").replace(/<!--[^]*?-->/g, "").replace(/\s+/g, " ").trim();

// A text of the page's own in every language, a paragraph each.
const inEveryLanguage = (text) =>
  languages.map((language) => `<p lang="${tag(language)}">${escapeHtml(language[text])}</p>`).join("");

// The page. Opened from disk, one file: its style, its script and both
// modules inline, admitted by their hashes. For a web host (site), with its
// manifest and service worker, each of them a file of its own beside it, so
// that a host's policy that admits only its own files ('self') admits them:
// the style, the script with the layout module (which the first layout
// needs before anything is drawn), the core module, the icon. Each of these
// is named by its contents, so that no visit mixes one release's page with
// another's parts. files(name, contents) writes one and returns its name.
function makePage(files) {
  const site = Boolean(files);
  const shared = site
    ? { ...pageDesign, serviceWorker: "service-worker.js", coreFile: files("tarnwick-core.wasm", coreBytes) }
    : pageDesign;
  const script =
    `const layoutModule="${layout}";\n` +
    (site ? "" : `const coreModule="${core}";\n`) +
    `const pageDesign=${JSON.stringify(shared)};\n` +
    compactJs(readFileSync(join(pageDir, "binding.js"), "utf8"));
  const csp = (
    site
      ? [
          "default-src 'none'",
          "script-src 'self' 'wasm-unsafe-eval'",
          "style-src 'self'",
          "img-src 'self'",
          "connect-src 'self'",
          "manifest-src 'self'",
          "worker-src 'self'",
        ]
      : [
          "default-src 'none'",
          `script-src ${sha256(script)} 'wasm-unsafe-eval'`,
          `style-src ${sha256(style)} ${sha256(noScriptStyle)}`,
          "img-src data:",
        ]
  )
    .concat("base-uri 'none'", "form-action 'none'")
    .join("; ");
  const fills = {
    CSP: csp,
    CAPTION: escapeHtml(design.texts.caption),
    DESCRIPTION: escapeHtml(languages[0].description),
    LANGUAGE: tag(languages[0]),
    NO_SCRIPT_STYLE: site
      ? `<link rel="stylesheet" href="${files("no-script.css", noScriptStyle)}">`
      : `<style>${noScriptStyle}</style>`,
    NEEDS_SCRIPT: inEveryLanguage("needsScript"),
    NEEDS_WEBASSEMBLY: inEveryLanguage("needsWebAssembly"),
    ICON: site ? files("icon.svg", icon) : "data:image/svg+xml," + encodeURIComponent(icon),
    CONTROLS: controlElements(design),
    PRODUCT_NAME: escapeHtml(design.texts.productName),
    APP: site
      ? `\n<link rel="manifest" href="manifest.webmanifest">\n<meta name="theme-color" content="${hex(design.colours.form)}">`
      : "",
  };
  let page = readFileSync(join(pageDir, "page.html"), "utf8");
  page = page.replace(/@([A-Z_]+)@/g, (whole, key) => {
    if (!(key in fills)) throw new Error(`page.html: nothing fills ${whole}`);
    return fills[key];
  });
  // Last, and as functions, so that nothing in them is taken for a pattern.
  // From a host, the script runs once the page is read and its style has
  // come, before the page is first drawn.
  page = page.replace("<style></style>", () =>
    site
      ? `<link rel="stylesheet" href="${files("page.css", style)}">\n` +
        `<script src="${files("page.js", script)}" defer blocking="render"></script>`
      : `<style>${style}</style>`,
  );
  page = page.replace("<script></script>", () => (site ? "" : `<script>${script}</script>`));
  return page;
}

writeFileSync(outFile, makePage(null));

if (siteDir) {
  mkdirSync(join(siteDir, "icons"), { recursive: true });
  // The page's own files, each named by its contents; an earlier make's
  // are gone first.
  for (const name of readdirSync(siteDir))
    if (/\.[0-9a-f]{12}\.[a-z]+$/.test(name)) rmSync(join(siteDir, name));
  const parts = [];
  const files = (name, contents) => {
    const hash = createHash("sha256").update(contents).digest("hex").slice(0, 12);
    const named = name.replace(/\.(?=[^.]+$)/, `.${hash}.`);
    writeFileSync(join(siteDir, named), contents);
    parts.push(named);
    return named;
  };
  writeFileSync(join(siteDir, "index.html"), makePage(files));
  // Each icon by its file's name: NN.png for any use, maskable-NN.png for a
  // mask's (its picture within the middle circle that every mask keeps).
  const icons = readdirSync(iconsDir)
    .map((name) => name.match(/^(maskable-)?(\d+)\.png$/))
    .filter(Boolean)
    .map(([name, maskable, size]) => ({ name, size: Number(size), purpose: maskable ? "maskable" : "any" }))
    .sort((a, b) => a.purpose.localeCompare(b.purpose) || a.size - b.size);
  for (const { name } of icons) copyFileSync(join(iconsDir, name), join(siteDir, "icons", name));
  const manifest = {
    // The app's identity, which its start page may later change without
    // making it another app.
    id: "./",
    name: design.texts.productName,
    short_name: design.texts.productName,
    description: languages[0].description,
    lang: tag(languages[0]),
    start_url: "./",
    scope: "./",
    display: "standalone",
    background_color: hex(design.colours.form),
    theme_color: hex(design.colours.form),
    icons: icons.map(({ name, size, purpose }) => ({
      src: `icons/${name}`,
      sizes: `${size}x${size}`,
      type: "image/png",
      purpose,
    })),
  };
  writeFileSync(join(siteDir, "manifest.webmanifest"), JSON.stringify(manifest, null, 2) + "\n");
  const kept = ["./", "index.html", ...parts, "manifest.webmanifest", ...icons.map(({ name }) => `icons/${name}`)];
  // The release is named by everything it keeps, so that a change to any of
  // it, an icon alone included, reaches those who have visited.
  const contents = createHash("sha256");
  for (const path of kept.slice(1)) contents.update(path).update("\0").update(readFileSync(join(siteDir, path)));
  const release = `${version}-${contents.digest("hex").slice(0, 16)}`;
  const worker =
    `"use strict";\nconst release=${JSON.stringify(release)};\nconst kept=${JSON.stringify(kept)};\n` +
    readFileSync(join(pageDir, "service_worker.js"), "utf8");
  writeFileSync(join(siteDir, "service-worker.js"), worker);
}
