// The same journeys in Debian's firefox-esr: every program starts, takes the keys and shows the
// headless host's screens, from the site alone.
import { after, before, test } from "node:test";
import assert from "node:assert/strict";
import { expectGolden, journeys, openProgram, serveSite, startFirefox, type } from "./site.mjs";

let site;
let firefox;

before(async () => {
  site = await serveSite();
  firefox = await startFirefox();
});
after(async () => {
  await firefox.close();
  await site.close();
});

for (const { program, steps } of journeys) {
  test(`firefox: ${program} starts, takes keys and shows the headless host's screens`, async () => {
    const { page, requests } = await openProgram(firefox.browser, site.url, program);
    assert.equal(await page.evaluate(() => document.activeElement.id), "screen",
                 "the screen has the keyboard focus from the start");
    for (const [keys, golden] of steps) {
      await type(page, keys);
      await expectGolden(page, program, golden);
    }
    assert.equal(await page.$eval("#message", (m) => m.hidden), true, "no message is shown");
    assert.ok(requests.some((url) => url.endsWith(`/${program}.wasm`)), requests.join("\n"));
    assert.deepEqual(requests.filter((url) => !url.startsWith(site.url)), [],
                     "every request goes to the site itself");
    await page.close();
  });
}
