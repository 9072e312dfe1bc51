// SPDX-FileCopyrightText: 2027 The elipse developers
// SPDX-License-Identifier: MIT

// Put before the page's own script (bench/run-web.sh does), it turns the
// screen reader's support on the moment the window's way in appears, before
// the window's first paint: what the tree costs a start when it is there from
// the start.
(function () {
    const attach = Element.prototype.attachShadow;
    Element.prototype.attachShadow = function (init) {
        const root = attach.call(this, init);
        new MutationObserver(function (records, observer) {
            const button = root.querySelector("button.hidden-visually-read-by-screen-reader");
            if (button) {
                observer.disconnect();
                button.click();
            }
        }).observe(root, { childList: true, subtree: true });
        return root;
    };
})();
