// The simulation's learners live in Vietnam: imported first, before any clock is read.
process.env.TZ = 'Asia/Ho_Chi_Minh';
