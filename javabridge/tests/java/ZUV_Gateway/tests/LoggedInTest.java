package ZUV_Gateway.tests;

import org.junit.After;
import org.junit.Before;

/** A test class whose tests each run in a session of u1 in the pool project. */
public abstract class LoggedInTest {
    @Before
    public void logIn() {
        World.login("u1", "");
    }

    @After
    public void end() {
        World.end();
    }
}
