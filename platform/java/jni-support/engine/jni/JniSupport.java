package engine.jni;

import java.lang.reflect.InvocationHandler;
import java.lang.reflect.Method;
import java.lang.reflect.Modifier;
import java.lang.reflect.Proxy;

/**
 * The Java half of the engine's JNI backend: what is far simpler to do in Java than through
 * raw JNI (finding an overloaded static method by its argument types, reading a static field
 * of any type, building interface proxies). It must ship with the game on every platform.
 */
public final class JniSupport {
    private JniSupport() {}

    /** The class through the loader that loaded this one: on a phone, the app's own. */
    public static Class<?> findClass(String name) throws ClassNotFoundException {
        return Class.forName(name, true, JniSupport.class.getClassLoader());
    }

    /**
     * The public static method `name` of `owner` that takes arguments of `argTypes` (null for a
     * Java null, a primitive class for a primitive) and returns `returnType`; null when none does.
     */
    public static Method findStatic(Class<?> owner, String name, Class<?>[] argTypes, Class<?> returnType) {
        for (Method m : owner.getMethods()) {
            if (!Modifier.isStatic(m.getModifiers()) || !m.getName().equals(name)) continue;
            if (m.getReturnType() != returnType) continue;
            Class<?>[] params = m.getParameterTypes();
            if (params.length != argTypes.length) continue;
            boolean fits = true;
            for (int i = 0; fits && i < params.length; ++i) fits = accepts(params[i], argTypes[i]);
            if (fits) return m;
        }
        return null;
    }

    /** Whether some static method of that name exists at all: it tells a wrong call from a missing one. */
    public static String describeStatics(Class<?> owner, String name) {
        StringBuilder out = new StringBuilder();
        for (Method m : owner.getMethods()) {
            if (!Modifier.isStatic(m.getModifiers()) || !m.getName().equals(name)) continue;
            if (out.length() > 0) out.append("; ");
            out.append(m.toGenericString());
        }
        return out.toString();
    }

    private static boolean accepts(Class<?> param, Class<?> arg) {
        if (arg == null) return !param.isPrimitive();
        return param == arg || (!param.isPrimitive() && param.isAssignableFrom(arg));
    }

    /** A static object field; primitive fields are refused, as the game only reads references. */
    public static Object staticField(Class<?> owner, String name) throws ReflectiveOperationException {
        java.lang.reflect.Field field = owner.getField(name);
        if (!Modifier.isStatic(field.getModifiers()) || field.getType().isPrimitive())
            throw new NoSuchFieldException(owner.getName() + "." + name + " is not a static object field");
        return field.get(null);
    }

    /** A proxy implementing `iface` whose calls reach the native peer `peer`. */
    public static Object newProxy(Class<?> iface, long peer) {
        return Proxy.newProxyInstance(iface.getClassLoader(), new Class<?>[] {iface}, new Handler(peer));
    }

    /** A throwable and where it came from, for the game's error log. */
    public static String describe(Throwable t) {
        StringBuilder out = new StringBuilder(String.valueOf(t));
        StackTraceElement[] trace = t.getStackTrace();
        if (trace.length > 0) out.append(" at ").append(trace[0]);
        return out.toString();
    }

    private static native void invokeNative(long peer, String method, Object[] args);

    private static final class Handler implements InvocationHandler {
        private final long peer;

        Handler(long peer) {
            this.peer = peer;
        }

        @Override
        public Object invoke(Object proxy, Method method, Object[] args) {
            // Object's own methods answer here: collections and loggers call them on any object.
            if (method.getDeclaringClass() == Object.class) {
                switch (method.getName()) {
                    case "equals": return proxy == args[0];
                    case "hashCode": return System.identityHashCode(proxy);
                    default: return "native proxy #" + peer + " for " + proxy.getClass().getInterfaces()[0].getName();
                }
            }
            invokeNative(peer, method.getName(), args == null ? new Object[0] : args);
            return defaultValue(method.getReturnType());
        }
    }

    // The game's handlers return nothing; a method with a result gets Java's default for it.
    private static Object defaultValue(Class<?> type) {
        if (!type.isPrimitive() || type == void.class) return null;
        if (type == boolean.class) return false;
        if (type == char.class) return '\0';
        if (type == byte.class) return (byte) 0;
        if (type == short.class) return (short) 0;
        if (type == int.class) return 0;
        if (type == long.class) return 0L;
        if (type == float.class) return 0f;
        return 0d;
    }
}
