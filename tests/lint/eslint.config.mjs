// The page's script, the page maker and the node tests, as ESLint's
// recommended rules read them.
import js from "@eslint/js";
import globals from "globals";

export default [
  js.configs.recommended,
  {
    // The page's script runs as a classic script, after the core module's
    // base64 text the page maker writes in front of it.
    files: ["window/web/page/binding.js"],
    languageOptions: {
      sourceType: "script",
      globals: { ...globals.browser, layoutModule: "readonly", coreModule: "readonly", pageDesign: "readonly" },
    },
  },
  {
    // The web app's service worker, after the cache's name and the files to
    // keep, which the page maker writes in front of it.
    files: ["window/web/page/service_worker.js"],
    languageOptions: {
      sourceType: "script",
      globals: { ...globals.serviceworker, release: "readonly", kept: "readonly" },
    },
  },
  {
    files: ["**/*.mjs"],
    languageOptions: { sourceType: "module", globals: globals.node },
  },
];
