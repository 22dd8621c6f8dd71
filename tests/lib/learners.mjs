// Driving the learner switcher in a page, for the browser tests and the screenshots.

/** Adds learner `name` (with `pin` when given) through the switcher and waits for its dialog to close. */
export async function addLearner(page, name, pin = '') {
  await page.click('#profBtn');
  await page.click('#pfAdd');
  await page.fill('#pfName', name);
  if (pin) await page.fill('#pfPin', pin);
  await page.click('#pfGo');
  await page.waitForSelector('#modal.hidden', { state: 'attached' });
}
